#pragma once
// The audio bitrates of the registered librir audio encoders, built once per
// process on first use and only read afterwards (any thread).
#include <map>
#include <string>
#include <vector>

const std::map<int, std::string> &GetSimpleAACEncoderBitrateMap();
const std::map<int, std::string> &GetSimpleOpusEncoderBitrateMap();
// The encoder simple mode uses for exactly this bitrate, or null.
const char *GetSimpleAACEncoderForBitrate(int bitrate);
const char *GetSimpleOpusEncoderForBitrate(int bitrate);
int FindClosestAvailableSimpleAACBitrate(int bitrate);
int FindClosestAvailableSimpleOpusBitrate(int bitrate);
// The encoder's own list, or the AAC fall-back list when it has none.
const std::vector<int> &GetAudioEncoderBitrates(const char *encoderId);
int FindClosestAvailableAudioBitrate(const char *encoderId, int bitrate);

// The nearest rule over any list: the value itself, else the smallest above,
// else the largest positive below; values of 10000 or more never count; 192
// when nothing fits.
int FindClosestBitrate(const std::vector<int> &candidates, int bitrate);
// The values of an integer bitrate property from min to max by step. A step
// of 0 or less gives min and max only; at most 4096 values are read.
std::vector<int> SteppedBitrates(int min, int max, int step);
