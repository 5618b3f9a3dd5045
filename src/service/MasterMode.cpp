/*
 * Moves the line between the tool's polling and a program running on the drives. Both directions
 * test and set the shared s_.MasterMode first, so a repeated call sends nothing.
 */
#include "service/MasterMode.h"

MasterMode::MasterMode(Shared& s, StatusPoll& poll, std::function<void()> clearQueue, Write rawWrite,
                       std::function<void(bool)> relay, MasterModeView& view)
    : s_(s), poll_(poll), clearQueue_(std::move(clearQueue)), write_(std::move(rawWrite)), relay_(std::move(relay)),
      view_(view) {}

void MasterMode::switchOn() {
    if (s_.MasterMode) return;
    s_.MasterMode = true;
    relay_(true);
    view_.showMasterRunning(true);
    poll_.hold();
    view_.stopWatchdog();
    view_.setMasterLockedControlsEnabled(false);
    view_.hideManualWindow();
    // What was queued is dropped unsent: the line belongs to the drives now.
    clearQueue_();
    write_("#0RUN\r");
}

void MasterMode::switchOff() {
    if (!s_.MasterMode) return;
    s_.MasterMode = false;
    relay_(false);
    view_.showMasterRunning(false);
    view_.setMasterLockedControlsEnabled(true);
    // PollingStopped outlives master mode: a poll stopped from the terminal stays held here until
    // togglePolling() resumes it.
    if (!s_.PollingStopped) poll_.resume();
    for (const char* text : {"#200S\r", "#200\r", "#*s\r", "#200\r"}) write_(text);
}
