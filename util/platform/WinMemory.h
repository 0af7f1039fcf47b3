// The Windows allocation calls, given over the C library's heap.
//
// Global* blocks are plain malloc blocks (no handles, no moveable memory):
// GlobalLock hands back the pointer it is given and GlobalUnlock always
// succeeds. Heap* blocks carry their size in a u32 just before the first byte
// handed out; the heap argument is ignored (there is one heap, the C
// library's). The allocation wrappers XMALLOC_* / XXMALLOC_* live in
// XMalloc.h.
//
// Failures return null, except HeapAlloc/HeapReAlloc asked to raise with
// HEAP_GENERATE_EXCEPTIONS: they throw the u32 status STATUS_NO_MEMORY.
// A failed resize leaves the old block valid and unchanged.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

constexpr unsigned GMEM_ZEROINIT = 0x40;             // GlobalAlloc/GlobalReAlloc: zero the block
constexpr unsigned GMEM_MODIFY = 0x80;               // GlobalReAlloc: change attributes only
constexpr unsigned HEAP_GENERATE_EXCEPTIONS = 0x04;  // throw STATUS_NO_MEMORY on failure
constexpr unsigned HEAP_ZERO_MEMORY = 0x08;          // zero new bytes
constexpr u32 STATUS_NO_MEMORY = 0xC0000017u;

// malloc; GMEM_ZEROINIT zeroes the block.
void* GlobalAlloc(unsigned flags, unsigned long size);
// GMEM_MODIFY: returns p unchanged. Otherwise realloc (null p allocates);
// GMEM_ZEROINIT then zeroes the whole new block, old contents included.
void* GlobalReAlloc(void* p, unsigned long size, unsigned flags);
// Frees p (null allowed); returns null.
void* GlobalFree(void* p);
void* GlobalLock(void* p);  // returns p
int GlobalUnlock(void* p);  // returns 1

// A block of `size` bytes whose size is kept just before it; aligned as
// malloc aligns. HEAP_ZERO_MEMORY zeroes it.
void* HeapAlloc(void* heap, unsigned flags, unsigned size);
// Resizes a HeapAlloc block (null p allocates) and records the new size;
// HEAP_ZERO_MEMORY zeroes the bytes beyond the old size.
void* HeapReAlloc(void* heap, unsigned flags, void* p, unsigned size);
// Frees a HeapAlloc block (null allowed); returns 1.
int HeapFree(void* heap, unsigned flags, void* p);
void ZeroMemory(void* p, unsigned long n);

}  // namespace vj
