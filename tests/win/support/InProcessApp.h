#pragma once

namespace pwtest {
// Initialises the application object of the test process once (phantom window, monitors, ...),
// with an installation record and a data folder of its own. False when that failed.
bool InitAppForTests();
}  // namespace pwtest
