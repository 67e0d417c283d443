#pragma once
// An SQLite VFS over the system's that fails on demand the way a full or failing disk does:
// writes, truncations, syncs and shared-memory growth return an error while a fault is set.
// Reads go through untouched. Registered once per process under kName.

namespace pb::test {

class FaultyVfs {
  public:
    enum class Fault { None, Full, Io };
    static constexpr const char* kName = "pb-faulty";

    /// Registers the VFS (once) and returns it.
    static FaultyVfs& Get();
    void SetFault(Fault fault);
    Fault fault() const;
    /// Makes it the default VFS of the process (every database opened without a VFS name uses
    /// it, the engine's store too); false puts the system's back.
    void MakeDefault(bool on);

  private:
    FaultyVfs();
};

/// Makes the faulty VFS the default while it lives, with no fault set at the start and the
/// end.
class FaultyVfsAsDefault {
  public:
    FaultyVfsAsDefault();
    ~FaultyVfsAsDefault();
    FaultyVfsAsDefault(const FaultyVfsAsDefault&) = delete;
    FaultyVfsAsDefault& operator=(const FaultyVfsAsDefault&) = delete;
    void SetFault(FaultyVfs::Fault fault) { FaultyVfs::Get().SetFault(fault); }
};

}  // namespace pb::test
