/*
 * Defines the global slots and shared values that link the engine with the game. They have
 * constant or null starting values, apart from the error text, so the pointers can be tested for
 * null before anything is installed.
 */
#include "engine/core/lifecycle.h"

KCCallback* gameMainCallback = nullptr;
KCCallback* closeCallback = nullptr;
KCCallback* initCallback = nullptr;
KCCallback* updateCallback = nullptr;
KCCallback* drawCallback = nullptr;
KCCallback* exitCallback = nullptr;
KCCallback* activateCallback = nullptr;
KCCallback* deactivateCallback = nullptr;
KCCallback* keyDownCallback = nullptr;
KCCallback* keyUpCallback = nullptr;
KCCallback* mouseMoveCallback = nullptr;
KCCallback* runStartCallback = nullptr;
KCCallback* frameStepCallback = nullptr;
KCCallback* resourceEventCallback = nullptr;
KCCallback* errorCallback = nullptr;

std::string lastErrorText = "Created with Kestrum2";

float gFrameTime = 0.0f;

KCApplication* gApplication = nullptr;
