#pragma once

// Clearing the database is armed, not done: the clearing script at rest, "UPDCLR.OLD" in the
// program folder, is renamed to "UPDCLR.SQL", which the upgrade-script runner executes (and
// retires again) at the next start, before any table is opened.

#include <QString>

enum class ClearingOutcome {
    Declined, // the operator answered No
    Armed,    // "UPDCLR.SQL" is in place
    Missing,  // no "UPDCLR.OLD": nothing to arm
    Failed    // the rename failed and nothing is armed
};

// Asks, arms and tells the operator the outcome.
ClearingOutcome armDatabaseClearing(const QString& appDir);
