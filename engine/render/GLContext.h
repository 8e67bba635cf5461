#pragma once
// Tracks whether a GL context is current. GL objects remember the generation they were
// made in; objects of an older generation are not deleted (their context is gone) and are
// made again on next use.
namespace engine {

// 0 while no context exists.
unsigned glContextGeneration();
// A new context is current: returns its generation.
unsigned noteGLContextCreated();
// An existing context of that generation is current again: what was made in it is valid.
void noteGLContextCurrent(unsigned generation);
void noteGLContextDestroyed();

}  // namespace engine
