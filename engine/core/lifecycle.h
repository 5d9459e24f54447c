#pragma once
#include <string>

class KCCallback;
class KCApplication;

// The slots through which the engine reaches the game. Each is null until
// someone creates a callback for it; calling an empty slot does nothing.
extern KCCallback* gameMainCallback;
extern KCCallback* closeCallback;
extern KCCallback* initCallback;
extern KCCallback* updateCallback;
extern KCCallback* drawCallback;
extern KCCallback* exitCallback;
extern KCCallback* activateCallback;
extern KCCallback* deactivateCallback;
extern KCCallback* keyDownCallback;
extern KCCallback* keyUpCallback;
extern KCCallback* mouseMoveCallback;
extern KCCallback* runStartCallback;
extern KCCallback* frameStepCallback;
extern KCCallback* resourceEventCallback;
extern KCCallback* errorCallback;

// The resource layer writes its failure texts here before calling
// errorCallback. Starts as "Created with Kestrum2".
extern std::string lastErrorText;

// Seconds between the last two update steps; every animation reads it.
extern float gFrameTime;

// Null until the game's entry stores KCApplication::instance() in it.
extern KCApplication* gApplication;
