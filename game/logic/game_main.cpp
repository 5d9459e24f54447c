// The game's entry function and lifecycle callbacks.
