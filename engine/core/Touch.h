#pragma once
// Touches, key codes and the events that carry them to listeners.
//
// A touch's locations are kept in view coordinates (origin top-left, y down), as the
// platform reports them; `getLocation` and friends give the same points in GL coordinates
// (origin bottom-left, y up), which is node space for a node at the origin.
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

class Touch {
  public:
    int getId() const { return id_; }
    Vec2 getLocationInView() const { return location_; }
    Vec2 getPreviousLocationInView() const { return previous_; }
    Vec2 getStartLocationInView() const { return start_; }
    // GL coordinates.
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    // Movement since the previous event, in GL coordinates.
    Vec2 getDelta() const { return getLocation() - getPreviousLocation(); }

    // Used by the dispatcher.
    void begin(int id, Vec2 viewPoint) {
        id_ = id;
        location_ = previous_ = start_ = viewPoint;
    }
    void moveTo(Vec2 viewPoint) {
        previous_ = location_;
        location_ = viewPoint;
    }

  private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

// Key codes the platforms report. The game treats every key as the back key; the platform
// layers map their own codes onto these (anything unknown becomes `Other`).
enum class KeyCode : int {
    None = 0,
    Back,    // Android back button
    Escape,  // desktop stand-in for back
    Menu,
    Enter,
    Space,
    Other,
};

class Event {
  public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;
    Type getType() const { return type_; }

  private:
    Type type_;
};

class EventTouch : public Event {
  public:
    enum class EventCode { Began, Moved, Ended, Cancelled };
    EventTouch() : Event(Type::Touch) {}
    EventCode getEventCode() const { return code_; }
    void setEventCode(EventCode code) { code_ = code; }
    // The touches of this event (one per queued platform event).
    const std::vector<Touch*>& getTouches() const { return touches_; }
    std::vector<Touch*>& touches() { return touches_; }

  private:
    EventCode code_ = EventCode::Began;
    std::vector<Touch*> touches_;
};

class EventKeyboard : public Event {
  public:
    EventKeyboard() : Event(Type::Keyboard) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }
    void set(KeyCode key, bool pressed) {
        key_ = key;
        pressed_ = pressed;
    }

  private:
    KeyCode key_ = KeyCode::None;
    bool pressed_ = false;
};

}  // namespace engine
