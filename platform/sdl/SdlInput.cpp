/*
 * Turns SDL's mouse, key and window events into the framework's input events, and reads held
 * arrows from SDL's current state instead of from events. translateEvent takes no game pad events:
 * a pad button has to pass through padKey first, which rewrites it as a key event that
 * translateEvent then accepts. arrowKeyHeld asks the keyboard and falls back on padArrowHeld.
 * Nothing is remembered here between calls, and when translateEvent or padKey returns false its
 * output is left untouched.
 */
#include "platform/sdl/SdlInput.h"

#include "platform/SystemCalls.h"

namespace platform {

namespace {
// Half the left stick's travel: a resting or brushed stick keeps the mouse in charge.
constexpr int PadArrowTilt = 16384;

// The framework's code for a key the window may take for a click: Enter,
// Space, the digits and the letters; 0 for any other.
int virtualKey(SDL_Keycode k) {
    if (k == SDLK_RETURN || k == SDLK_KP_ENTER) return VK_RETURN;
    if (k == SDLK_SPACE) return VK_SPACE;
    // These codes are the ASCII digits and capitals, so the distance within SDL's run of keys is
    // enough: SDLK_c lies 2 past SDLK_a and gives 'A' + 2, which is 'C'.
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return '1' + (k - SDLK_KP_1);
    // SDL numbers keypad 0 right after keypad 9, so the formula above would turn it into ':'.
    if (k == SDLK_KP_0) return '0';
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    return 0;
}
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
            // SDL counts quick clicks in a row, so a third one is flagged as a double click too.
            out.doubleClick = e.button.clicks >= 2;
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int vk = virtualKey(e.key.keysym.sym);
            if (!vk) return false;
            // A key's repeats are no new presses; with Ctrl, Alt or the
            // system key it is a shortcut, not a click. Every release counts.
            if (e.type == SDL_KEYDOWN && (e.key.repeat || (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))))
                return false;
            out = InputEvent{e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp};
            out.key = vk;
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

bool padKey(const SDL_Event& e, SDL_Event& key) {
    if (e.type != SDL_CONTROLLERBUTTONDOWN && e.type != SDL_CONTROLLERBUTTONUP) return false;
    SDL_Keycode k = SDLK_UNKNOWN;
    switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_X:
            k = SDLK_1;
            break;
        case SDL_CONTROLLER_BUTTON_Y:
            k = SDLK_2;
            break;
        case SDL_CONTROLLER_BUTTON_B:
            k = SDLK_3;
            break;
        default:
            return false;
    }
    const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
    // The zeroed event carries no repeat and no modifiers, so a press gets past translateEvent's
    // test for repeats and shortcuts.
    key = SDL_Event{};
    key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    key.key.timestamp = e.cbutton.timestamp;
    key.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    key.key.keysym.sym = k;
    key.key.keysym.scancode = SDL_GetScancodeFromKey(k);
    return true;
}

bool padArrowHeld(int vk) {
    if (vk != VK_LEFT && vk != VK_RIGHT) return false;
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return false;
    const auto button = vk == VK_LEFT ? SDL_CONTROLLER_BUTTON_DPAD_LEFT : SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
        // The loop counts device indexes, while open pads are found by instance ID; the lookup
        // opens nothing and gives null for a pad that is not open.
        SDL_GameController* c = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (!c) continue;
        if (SDL_GameControllerGetButton(c, button)) return true;
        const int x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
        // The axis runs from -32768 to 32767, left being negative: a reading of 16384 counts as
        // right, 16383 does not.
        if (vk == VK_LEFT ? x <= -PadArrowTilt : x >= PadArrowTilt) return true;
    }
    return false;
}

bool arrowKeyHeld(int vk) {
    // SDL owns this array, indexed by scancode, and updates it as events are pumped, so the answer
    // is as fresh as the last pump.
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    if (vk == VK_LEFT && keys[SDL_SCANCODE_LEFT]) return true;
    if (vk == VK_RIGHT && keys[SDL_SCANCODE_RIGHT]) return true;
    return padArrowHeld(vk);
}

}  // namespace platform
