#pragma once
// The stream start of the channel store's go-live, shared by the window's own
// channel commands and the product layer's.
class RIRBasic;

// Starts streaming on the window (main thread) and says whether the go-live has
// started: the stream is starting or on, or its set-up still runs after the
// start call returned (multitrack video asks its service first). Such a
// set-up's end decides the broadcast: one that fails has shown its error and
// starts no stream, and the store emits startFailed() and goes back to ready.
bool startGoLiveStream(RIRBasic *window);
