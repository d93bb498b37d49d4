#pragma once

#include <string>

// Writes the whole run-time asset tree of the shipped showing into a folder: lib/merrowin.zip,
// lib/loading.zip, manifest/default.json, data/merrowin.dat, data/audio/*.ogg and data/fin.png.
// The same program writes the same bytes on every run.
namespace content_generator {

// Raises std::runtime_error when a file cannot be written.
void writeContentTree(const std::string& folder);

}  // namespace content_generator
