// Whether one letter key is held down at the moment a command runs.
//
// A button's click carries no key state but the modifiers, so the program
// follows the letter's presses and releases itself. The tracker watches the
// key events the window system hands to the program's top-level windows,
// before any widget or busy-period filter sees them, so a release during a
// busy period is not lost; a program that loses the keyboard to another
// program forgets the key, as its release would go elsewhere. Tests use
// FakeLetterKey.
#pragma once

#include <QObject>

namespace platform::gui {

class LetterKey {
 public:
  virtual ~LetterKey() = default;
  virtual bool IsHeld() const = 0;
};

class TrackedLetterKey final : public QObject, public LetterKey {
 public:
  // letter: 'A' to 'Z' (either case); any other character is never held.
  // Watches the application from construction to destruction.
  explicit TrackedLetterKey(char letter);
  ~TrackedLetterKey() override;
  TrackedLetterKey(const TrackedLetterKey&) = delete;
  TrackedLetterKey& operator=(const TrackedLetterKey&) = delete;

  bool IsHeld() const override { return held_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int key_;
  bool held_ = false;
};

// A key the test sets.
class FakeLetterKey final : public LetterKey {
 public:
  bool IsHeld() const override { return held; }
  bool held = false;
};

}  // namespace platform::gui
