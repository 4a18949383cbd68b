#pragma once
// Memory allocator settings for a program that makes and drops large pixel
// buffers all the time.

namespace korvane::app {

// Call first thing in main, before any thread starts.
void tuneAllocator();

// Whether this build makes those settings at all: true with glibc, whose
// settings are the only ones known here.
bool tunesAllocator();

} // namespace korvane::app
