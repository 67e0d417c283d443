/*
 * Hides the cursor by deactivating its holder object; PunchStateRotate::Start activates it again.
 */
#include "game/ball/PunchStateNotShown.h"

#include "engine/scene/GameObject.h"
#include "game/ball/PunchCursor.h"

namespace pb {

void PunchStateNotShown::Start() { punchCursor.PunchDirHolder().gameObject().SetActive(false); }

}  // namespace pb
