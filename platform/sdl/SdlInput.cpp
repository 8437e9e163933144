#include "platform/sdl/SdlInput.h"

#include "platform/SystemCalls.h"

namespace platform {

namespace {
// Half the left stick's travel: a resting or brushed stick keeps the mouse in charge.
constexpr int PadArrowTilt = 16384;
}  // namespace

bool translateEvent(const SDL_Event& e, InputEvent& out) {
    switch (e.type) {
        case SDL_QUIT:
            out = InputEvent{InputEvent::Kind::Close};
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    out = InputEvent{InputEvent::Kind::Close};
                    return true;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                    out = InputEvent{InputEvent::Kind::Expose};
                    return true;
                default:
                    return false;
            }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            TMouseButton b;
            if (e.button.button == SDL_BUTTON_LEFT) {
                b = mbLeft;
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                b = mbRight;
            } else if (e.button.button == SDL_BUTTON_MIDDLE) {
                b = mbMiddle;
            } else {
                return false;
            }
            out = InputEvent{e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp};
            out.x = e.button.x;
            out.y = e.button.y;
            out.button = b;
            out.doubleClick = e.button.clicks >= 2;
            return true;
        }
        case SDL_MOUSEMOTION:
            out = InputEvent{InputEvent::Kind::MouseMove};
            out.x = e.motion.x;
            out.y = e.motion.y;
            return true;
        default:
            return false;
    }
}

bool padArrowHeld(int vk) {
    if (vk != VK_LEFT && vk != VK_RIGHT) return false;
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return false;
    const auto button = vk == VK_LEFT ? SDL_CONTROLLER_BUTTON_DPAD_LEFT : SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
        SDL_GameController* c = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (!c) continue;
        if (SDL_GameControllerGetButton(c, button)) return true;
        const int x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
        if (vk == VK_LEFT ? x <= -PadArrowTilt : x >= PadArrowTilt) return true;
    }
    return false;
}

bool arrowKeyHeld(int vk) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    if (vk == VK_LEFT && keys[SDL_SCANCODE_LEFT]) return true;
    if (vk == VK_RIGHT && keys[SDL_SCANCODE_RIGHT]) return true;
    return padArrowHeld(vk);
}

}  // namespace platform
