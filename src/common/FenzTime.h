#pragma once
// Time values as gettimeofday and getrusage return them, for the render callback's load governor.

#include <sys/time.h>

void FenzTimevalAdd(timeval& out, const timeval& a, const timeval& b);   // out := a + b
void FenzTimevalDiff(timeval& out, const timeval& a, const timeval& b);  // out := b - a
