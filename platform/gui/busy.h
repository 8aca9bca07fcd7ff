// Busy periods: the hour-glass cursor and the input block around long work.
//
// Long operations follow one pattern: busy cursor on, wait window shown,
// pending events let through, the work, wait window hidden, busy cursor
// off. Letting events through runs handlers inside the work, so while any
// busy period lasts the user's input to the program's windows is dropped
// (painting and timers go on). Only windows registered with
// AllowInputWhileBusy (the progress window with its "中断" button) and
// modal dialogs opened during the busy period still take input. A request
// to close a window while busy is kept and carried out when the last busy
// period ends.
//
// Busy periods nest: the cursor and the block end with the outermost one,
// so a nested pair can never leave the hour-glass on.
#pragma once

class QWidget;

namespace platform::gui {

// on = true starts a busy period over control's window, false ends one.
// control may be null. Calls must pair.
void SetBusyCursor(QWidget* control, bool on);
bool IsBusy();

// A window that keeps taking input while busy (its own widgets only).
void AllowInputWhileBusy(QWidget* window);

// Runs the events waiting in the queue, then returns.
void ProcessPendingEvents();

// Starts a busy period for the lifetime of the object.
class BusyPeriod {
 public:
  explicit BusyPeriod(QWidget* control) : control_(control) { SetBusyCursor(control_, true); }
  ~BusyPeriod() { SetBusyCursor(control_, false); }
  BusyPeriod(const BusyPeriod&) = delete;
  BusyPeriod& operator=(const BusyPeriod&) = delete;

 private:
  QWidget* control_;
};

}  // namespace platform::gui
