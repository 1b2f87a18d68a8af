#pragma once

#include "patientshots.h"

// The progress view of a patient with a realistic history of 40 sessions (range "all", and the
// last 10 with a session tapped), and of a patient with a single session.
bool saveProgressView(const LanguageShots &inBothLanguages, const ShotSaver &save);
