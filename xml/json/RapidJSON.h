// The one include of the JSON library for this component: its internal
// checks throw (std::logic_error) instead of aborting the process, so that a
// misuse is caught where the component calls it and turned into a failure.
#pragma once

#include <stdexcept>

#ifndef RAPIDJSON_ASSERT
#define RAPIDJSON_ASSERT(x) \
  do {                      \
    if (!(x)) throw std::logic_error("json");  \
  } while (false)
#endif
#define RAPIDJSON_NOEXCEPT_ASSERT(x) ((void)0)

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
