#pragma once
// Norvik's program entry, step by step.
namespace norvik {
int NorvikMain(int argc, char **argv);
}
