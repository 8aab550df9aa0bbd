#pragma once

#include <string>

struct mpv_handle;

// Lets an mpv instance read the files of disc images in place, through the file layer, with
// seeking: a file inside an image is loaded as "vxdisc://" and its layer path.
void AddDiscStreams(mpv_handle* mpv);
// What mpv is told to load for a file: a host path as it is, a file inside an image through the
// stream above.
std::string MpvPathOf(const std::string& hostPath);
