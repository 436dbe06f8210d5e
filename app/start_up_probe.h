#pragma once

class QWidget;

namespace ovira {

// A measuring hook for the start-up bench (bench/start_up_gui_bench.cpp), off unless OVIRA_EXIT_AFTER_LOGIN_PAINT
// is set: once the given widget (the log-in's user name box) has been painted the first time, the program prints one
// line to stdout,
//   painted <ms since main began> <VmHWM MiB> <VmRSS MiB> <CPU ms of every thread> <CPU ms of main>
// (the first CPU time from the start of the process, libraries loaded before main included; the second the main
// thread's since main began) and ends. The bench times the whole process from its start to that line, so the loading
// of the libraries counts.

// Notes when main began; call first thing in main.
void startUpProbeBegin();
// Watches the widget when the hook is on; does nothing otherwise.
void startUpProbeWatch(QWidget* painted);
// Watches the widget whatever the environment says (the start-up floor, which exists only to be measured).
void exitAfterFirstPaint(QWidget* painted);

} // namespace ovira
