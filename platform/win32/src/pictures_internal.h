// What the picture loader's sources share: the Radiance reader and the
// conversions that follow stb's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace win32::pictures {

struct RadianceHeader {
  int width = 0;
  int height = 0;
  size_t data_offset = 0;  // the first byte after the resolution line
};

// Reads the header up to its resolution line. False with the reason when
// the bytes are not a Radiance picture this reader decodes.
bool ReadRadianceHeader(const unsigned char* data, size_t size, RadianceHeader& header, std::string& error);

// The fewest bytes that can hold the pixels of a width x height picture:
// every scan line in its shortest coding.
uint64_t RadianceMinimumBytes(int width, int height);

// Decodes the scan lines into channels (1..4) per pixel, as floats or as
// bytes (both null: only checks the data). The output vectors are sized here; false, with the reason, on a
// run longer than the scan line, an empty run, a scan line of the wrong
// length or data that ends early.
bool DecodeRadiance(const unsigned char* data, size_t size, const RadianceHeader& header, int channels,
                    std::vector<float>* floats, std::vector<unsigned char>* bytes, std::string& error);

}  // namespace win32::pictures
