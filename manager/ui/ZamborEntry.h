#pragma once
// Zambor's program entry, step by step.
int ZamborMain(int argc, char **argv);
