// The wait window's animation "wait.avi", as the project makes it.
#pragma once

#include <string>

// The whole AVI file's bytes.
std::string WaitAnimationBytes();
