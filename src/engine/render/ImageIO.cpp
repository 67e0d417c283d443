/*
 * Turns PNG files and PNG bytes into RGBA pixel buffers and back. Reading checks the header first,
 * so a wrong type or size is refused before any pixels are decoded; then DecodeCommonPng gets a
 * try, except in browser builds, and what it does not return goes to the shared picture library,
 * whose surface is copied into our layout. Writing goes the other way: the pixels are wrapped as a
 * surface without a copy and given to the library. Failures come back as an empty result or false,
 * with the reason in the caller's optional error string.
 */
#include "engine/render/ImageIO.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/render/ImageLibrary.h"
#ifndef __EMSCRIPTEN__
#include "engine/render/PngDecoder.h"
#endif
#include "engine/render/SurfaceImage.h"

namespace pb {

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

/// The picture library, loaded by a worker since the engine started (waited for here if it is
/// not done yet); null, with `doing` and the reason in `error`, when it cannot be loaded.
const ImageLibrary* Images(const std::string& doing, std::string* error) {
    const ImageLibrary& images = ImageLibrary::Get();
    if (images.ok()) return &images;
    SetError(error, doing + ": " + images.error());
    return nullptr;
}

}  // namespace

/// SDL_PIXELFORMAT_RGBA32 is R G B A in memory on every byte order: our layout.
std::optional<RgbaImage> ImageFromSurface(SDL_Surface* loaded, std::string* error) {
    // The conversion makes a new surface, owned here; the one passed in stays the caller's to
    // free.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        SetError(error, std::string("cannot convert the image: ") + SDL_GetError());
        return std::nullopt;
    }
    RgbaImage image(rgba->w, rgba->h);
    // SDL allows reading a surface's pixels directly only between lock and unlock when it is
    // stored run-length encoded.
    if (SDL_LockSurface(rgba.get()) != 0) {
        SetError(error, std::string("cannot read the image: ") + SDL_GetError());
        return std::nullopt;
    }
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    std::size_t row = static_cast<std::size_t>(image.width) * 4;
    // Copied row by row because a surface's rows may be padded while ours are not. With a width of
    // 3 and a pitch of 16, row 1 is read from byte 16 and written at byte 12.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(image.pixels.data() + row * static_cast<std::size_t>(y),
                    src + static_cast<std::size_t>(rgba->pitch) * static_cast<std::size_t>(y), row);
    SDL_UnlockSurface(rgba.get());
    return image;
}

namespace {

/// A surface viewing the image's pixels (no copy); valid while the image lives unchanged.
SurfacePtr ViewSurface(const RgbaImage& image, std::string* error) {
    // SDL is given only a pointer and dimensions, so a buffer shorter than width × height × 4
    // would be read past its end. A 2x2 picture must have exactly 16 bytes.
    if (image.empty() ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        SetError(error, "the image is empty or its pixel buffer does not match its size");
        return nullptr;
    }
    // SDL takes a non-const pointer even for reading, hence the cast. Freeing such a surface
    // leaves the pixels alone, as they still belong to the image.
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()),
                                                    image.width, image.height, 32, image.width * 4,
                                                    SDL_PIXELFORMAT_RGBA32));
    if (!s) SetError(error, std::string("cannot wrap the image: ") + SDL_GetError());
    return s;
}

}  // namespace

// Negative sides become 0, which gives an empty buffer. Pixels are four bytes each, row after row
// with no gaps.
RgbaImage::RgbaImage(int w, int h, Color32 fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
    pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

// The point must lie inside the picture, as nothing is checked here. At width 10, pixel (3, 2) is
// number 23 and starts at byte 92.
Color32 RgbaImage::At(int x, int y) const {
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void RgbaImage::Set(int x, int y, Color32 c) {
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

// Clipped to the picture, so the rectangle may hang over its edges. At width 10, x = -2 with w = 5
// fills columns 0 to 2; a rectangle wholly outside or with a negative size fills nothing.
void RgbaImage::FillRect(int x, int y, int w, int h, Color32 c) {
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) Set(xx, yy, c);
}

std::optional<std::pair<int, int>> CheckPngHeader(std::span<const std::uint8_t> bytes,
                                                  std::string* error) {
    // Signature, then the IHDR chunk: length, type, width and height (big-endian).
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach just to the end of the height: 8 of signature, 4 of chunk length, 4 of type
    // (at 12), 4 of width (at 16) and 4 of height (at 20). The size is tested first because the
    // later reads rely on it.
    if (bytes.size() < 24 ||
        !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()) ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        SetError(error, "not a PNG image");
        return std::nullopt;
    }
    auto be32 = [&](size_t at) {
        return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
               (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
    };
    std::uint32_t w = be32(16), h = be32(20);
    // Compared while still unsigned, so a width with its top bit set is refused as too large
    // instead of turning negative. The product is taken in 64 bits, as the pixel limit applies
    // besides the side limit.
    if (w == 0 || h == 0 || w > static_cast<std::uint32_t>(kMaxImageSide) ||
        h > static_cast<std::uint32_t>(kMaxImageSide) ||
        static_cast<long long>(w) * static_cast<long long>(h) > kMaxImagePixels) {
        SetError(error, "the image is " + std::to_string(w) + "x" + std::to_string(h) +
                            " pixels; images from 1x1 to " + std::to_string(kMaxImageSide) + "x" +
                            std::to_string(kMaxImageSide) + " are loaded");
        return std::nullopt;
    }
    return std::pair<int, int>(static_cast<int>(w), static_cast<int>(h));
}

std::optional<RgbaImage> LoadPng(const std::string& path, std::string* error) {
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::status(path, ec);
    // Tested before opening, since a folder has no image data and opening a pipe could block.
    if (ec || !std::filesystem::is_regular_file(status)) {
        SetError(error,
                 "cannot load " + path + ": " +
                     (std::filesystem::exists(status) ? "not a regular file" : "no such file"));
        return std::nullopt;
    }
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    // The limit comes before the buffer for the whole file is allocated from this size.
    if (ec || size > kMaxImageFileBytes) {
        SetError(error, "cannot load " + path + ": " +
                            (ec ? ec.message()
                                : "larger than " + std::to_string(kMaxImageFileBytes) + " bytes"));
        return std::nullopt;
    }
    std::uint8_t header[24] = {};
    {
        std::ifstream in(path, std::ios::binary);
        in.read(reinterpret_cast<char*>(header), sizeof header);
        std::string why;
        // Only the bytes really read are passed on, so a file shorter than the header fails as not
        // a PNG. Passing means the read was complete and the stream is still good for the seek
        // below.
        if (!CheckPngHeader(std::span<const std::uint8_t>(header, static_cast<size_t>(in.gcount())),
                            &why)) {
            SetError(error, "cannot load " + path + ": " + why);
            return std::nullopt;
        }
#ifndef __EMSCRIPTEN__
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        in.seekg(0);
        // No error is reported from this attempt: when it yields no picture, control goes on to
        // the library, which opens the path itself.
        if (in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)) &&
            CheckPng(bytes))
            if (std::optional<RgbaImage> image = DecodeCommonPng(bytes)) return image;
#endif
    }
    const ImageLibrary* images = Images("cannot load " + path, error);
    if (!images) return std::nullopt;
    SurfacePtr loaded(images->Load(path.c_str()));
    if (!loaded) {
        SetError(error, "cannot load " + path + ": " + SDL_GetError());
        return std::nullopt;
    }
    return ImageFromSurface(loaded.get(), error);
}

namespace {

/// Whether every chunk after the signature lies inside `bytes`, up to the closing IEND. The
/// decoder reads a chunk's declared length even past the end of the data (and can spin there).
bool ChunksFit(std::span<const std::uint8_t> bytes, std::string* error) {
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
               (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
    };
    std::size_t at = 8;  // after the signature
    // The position never passes the end, so the subtraction cannot wrap. 12 bytes is the smallest
    // chunk: length, type and CRC without data.
    while (bytes.size() - at >= 12) {
        std::size_t length = be32(at);
        // Compared against the room left rather than by adding to the position, because a declared
        // length near 4 GiB could overflow a 32-bit size_t.
        if (length > bytes.size() - at - 12) {
            SetError(error, "a chunk of the image data runs past their end");
            return false;
        }
        bool last = std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0;
        // The usual first chunk, IHDR with 13 bytes of data, moves the position from 8 to 33.
        at += 12 + length;  // length, type, data, CRC
        // Whatever follows IEND is not looked at, so trailing bytes do not make an image fail.
        if (last) return true;
    }
    SetError(error, "the image data end before their closing chunk");
    return false;
}

}  // namespace

std::optional<std::pair<int, int>> CheckPng(std::span<const std::uint8_t> bytes,
                                            std::string* error) {
    if (bytes.empty()) {
        SetError(error, "no image data");
        return std::nullopt;
    }
    if (bytes.size() > kMaxImageFileBytes) {
        SetError(error,
                 "the image data are larger than " + std::to_string(kMaxImageFileBytes) + " bytes");
        return std::nullopt;
    }
    std::optional<std::pair<int, int>> size = CheckPngHeader(bytes, error);
    // The header check has to pass first: it guarantees the 24 bytes that the chunk walk needs to
    // start at 8.
    if (!size || !ChunksFit(bytes, error)) return std::nullopt;
    return size;
}

std::optional<RgbaImage> DecodePng(std::span<const std::uint8_t> bytes, std::string* error) {
    if (!CheckPng(bytes, error)) return std::nullopt;
#ifndef __EMSCRIPTEN__
    // An empty result is no failure yet; the picture library below gets the same bytes.
    if (std::optional<RgbaImage> image = DecodeCommonPng(bytes)) return image;
#endif
    const ImageLibrary* images = Images("cannot decode the image", error);
    if (!images) return std::nullopt;
    // The stream reads the caller's bytes in place, so they must stay alive until the load is
    // over.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        SetError(error, std::string("cannot read the image data: ") + SDL_GetError());
        return std::nullopt;
    }
    // The 1 hands the stream over to be closed by the loader, on failure as well, so it is not
    // closed here.
    SurfacePtr loaded(images->Load_RW(rw, 1));
    if (!loaded) {
        SetError(error, std::string("not an image: ") + SDL_GetError());
        return std::nullopt;
    }
    return ImageFromSurface(loaded.get(), error);
}

bool SavePng(const RgbaImage& image, const std::string& path, std::string* error) {
    const ImageLibrary* images = Images("cannot write " + path, error);
    if (!images) return false;
    // The surface only borrows the image's pixels, so it must not outlive this call.
    SurfacePtr s = ViewSurface(image, error);
    if (!s) return false;
    if (images->SavePNG(s.get(), path.c_str()) != 0) {
        SetError(error, "cannot write " + path + ": " + SDL_GetError());
        return false;
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> EncodePng(const RgbaImage& image, std::string* error) {
    const ImageLibrary* images = Images("cannot encode the image", error);
    if (!images) return std::nullopt;
    SurfacePtr s = ViewSurface(image, error);
    if (!s) return std::nullopt;
    // A growing memory stream: SDL has none, so write through a custom RWops.
    struct Sink {
        std::vector<std::uint8_t> bytes;
    } sink;
    // SDL_AllocRW gives a bare structure, so its callbacks are all set below. Being C function
    // pointers, they cannot capture, and reach the sink through data1 instead.
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SetError(error, std::string("cannot encode the image: ") + SDL_GetError());
        return std::nullopt;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &sink;
    rw->size = [](SDL_RWops* ctx) -> Sint64 {
        return static_cast<Sint64>(static_cast<Sink*>(ctx->hidden.unknown.data1)->bytes.size());
    };
    rw->seek = [](SDL_RWops* ctx, Sint64, int whence) -> Sint64 {
        // The PNG writer only appends; report the end for SEEK_END/SEEK_CUR queries.
        auto* sk = static_cast<Sink*>(ctx->hidden.unknown.data1);
        return whence == RW_SEEK_SET ? 0 : static_cast<Sint64>(sk->bytes.size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* ptr, size_t size, size_t num) -> size_t {
        auto* sk = static_cast<Sink*>(ctx->hidden.unknown.data1);
        const auto* p = static_cast<const std::uint8_t*>(ptr);
        // Each call appends size × num bytes but returns num, as SDL counts objects written and
        // takes a smaller number for an error.
        sk->bytes.insert(sk->bytes.end(), p, p + size * num);
        return num;
    };
    // Frees the stream structure alone; the bytes stay in the sink for the return below.
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    // The 1 has the stream closed by the writer, so the pointer to the local sink is gone before
    // this function returns.
    if (images->SavePNG_RW(s.get(), rw, 1) != 0) {
        SetError(error, std::string("cannot encode the image: ") + SDL_GetError());
        return std::nullopt;
    }
    // A member of a local is not moved implicitly, so without std::move the whole encoded file
    // would be copied.
    return std::move(sink.bytes);
}

}  // namespace pb
