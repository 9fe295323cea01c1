/*
 * Hands control straight to vtest::RUN, whose return value becomes the exit status.
 */
#include "program/vtest.h"

int main() { return vtest::RUN(); }
