#include "platform/sdl/Gamepads.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// While a pad is open it is read this often when nothing else wakes the program.
constexpr int PollMs = 16;
constexpr int LookMs = 1000;
// A stick at rest rarely reads 0: a fifth of its travel is taken as rest.
constexpr float StickRest = 0.2f;

float stick(SDL_GameController* c, SDL_GameControllerAxis axis) {
    float v = static_cast<float>(SDL_GameControllerGetAxis(c, axis)) / 32767.0f;
    float size = std::fabs(v);
    if (size <= StickRest) return 0.0f;
    return std::copysign(std::min(1.0f, (size - StickRest) / (1.0f - StickRest)), v);
}
}  // namespace

Gamepads::Gamepads(bool announced, bool lookNow) : available_(true), announced_(announced) {
    if (lookNow) look(true);
}

void Gamepads::look(bool on) {
    if (!available_ || on == started_ || (!on && !open_.empty())) return;
    if (on) {
        // Pads already known to the system come back as newly added. A
        // system that cannot start them is not asked again.
        started_ = available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    } else {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        started_ = false;
    }
}

Gamepads::~Gamepads() {
    for (SDL_GameController* c : open_) SDL_GameControllerClose(c);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::poll(std::uint32_t nowMs) {
    if (!started_) return;
    if (open_.empty() && nowMs - lastLook_ < static_cast<std::uint32_t>(LookMs)) return;
    lastLook_ = nowMs;
    SDL_JoystickUpdate();
}

int Gamepads::pollWithin() const {
    if (!started_) return -1;
    if (open_.empty()) return announced_ ? -1 : LookMs;
    return PollMs;
}

bool Gamepads::take(const SDL_Event& e, Action& action) {
    action = Action::None;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // Already open when a pad was attached before SDL said so at start.
            if (!SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(e.cdevice.which))) {
                if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) open_.push_back(c);
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
                open_.erase(std::remove(open_.begin(), open_.end(), c), open_.end());
                SDL_GameControllerClose(c);
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) action = down ? Action::Press : Action::Release;
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START && down) action = Action::Pause;
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK && down) action = Action::Fullscreen;
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER && down) action = Action::VolumeDown;
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER && down) action = Action::VolumeUp;
            return true;
        }
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERDEVICEREMAPPED:
        case SDL_JOYAXISMOTION:
        case SDL_JOYBALLMOTION:
        case SDL_JOYHATMOTION:
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
        case SDL_JOYBATTERYUPDATED:
            // The sticks and the d-pad are read as they stand, not as events.
            return true;
        default:
            return false;
    }
}

void Gamepads::pull(float& x, float& y) const {
    x = y = 0.0f;
    for (SDL_GameController* c : open_) {
        float px = stick(c, SDL_CONTROLLER_AXIS_RIGHTX), py = stick(c, SDL_CONTROLLER_AXIS_RIGHTY);
        if (px * px + py * py > x * x + y * y) {
            x = px;
            y = py;
        }
    }
}

bool Gamepads::steer(std::uint32_t nowMs, float& x, float& y, int w, int h) {
    // A long sleep is not a long push: at most 50 ms of movement at once.
    const float seconds = std::min<std::uint32_t>(nowMs - lastSteer_, 50) / 1000.0f;
    lastSteer_ = nowMs;
    float px = 0, py = 0;
    pull(px, py);
    if ((px == 0 && py == 0) || w <= 0 || h <= 0) return false;
    // Full tilt crosses the field in a second; the square of the tilt leaves
    // fine aim near rest.
    const float reach = w * seconds;
    x = std::clamp(x + px * std::fabs(px) * reach, 0.0f, w - 0.01f);
    y = std::clamp(y + py * std::fabs(py) * reach, 0.0f, h - 0.01f);
    return true;
}

}  // namespace platform
