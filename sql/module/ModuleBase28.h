// The vj210sql part of the module base: what the library gives the common
// entry points (util/module/ModuleBase.h), its own start and end, its
// version handshake and its objects by number.
#pragma once

#include "util/module/ModuleBase.h"

namespace vj {

extern const STModuleBase gstModuleBase28;

// The library's start, on every call (it keeps no count): no engine's
// utility object yet (the engine that binds this start hands its own), the
// resource layer, a new parse mutex, a new item type table, a new seed of
// its random generator. True.
bool bInitLibrary28();
// Its end, on every call: the execution object, the parse mutex, the item
// type table, the resource layer, and the engine's utility object dropped
// (the engine that handed it ends with the library: the next start is
// bound by the next engine's).
void TermLibrary28();

// The version handshake: for the engine (7) and the native drivers, writes
// this library's version for that caller and answers whether the caller's
// version is recent enough; any other caller gets false, nothing written.
bool bDLLCompatible28(int nComposante, unsigned int nVersion, int* pnReponse);

// The library's objects: a new one on every call, owned by the caller.
inline constexpr int kOBJETSQL_SQL_SAUVE = 6;
inline constexpr int kOBJETSQL_REQUETE_MANAGER = 30;
inline constexpr int kOBJETSQL_FILTER_MANAGER = 31;
inline constexpr int kOBJETSQL_SQL_MANAGER = 32;
// Null for every number whose object is not served.
void* pQueryProxy28(int nObjet);

}  // namespace vj
