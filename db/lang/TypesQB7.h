// The engine's ten language types as component 7 declares them to the
// machine (InfoComposante 29/30): one class descriptor per type, in class
// order, each with its constructor syntax, its property and accessor
// entries and its hooks, the C functions that the machine calls to
// register the type, create, copy and reset an object of it, read or write
// its properties and open its collections.
//
//   class  type                       element identifiers
//   0      full-text index            1152 (11 properties)
//   1      backup description         1164 (14 properties)
//   2      scheduled task             1179 (14 properties)
//   3      schedule                   1194 (7 properties)
//   4      scheduled optimisation     1202 (6 properties, 1 accessor)
//   5      file parameter             1210 (3 properties)
//   6      replication configuration  1214 (9 properties)
//   7      record                     1224 (2 properties, 1 accessor)
//   8      record item                1228 (2 properties, 1 accessor)
//   9      materialized-view schedule 1232 (6 properties)
//
// The records keep the machine's layouts (include/STKLFonction.h). A
// property the language only writes (a replication's Password, a backup's
// gauge) has no getter but its second getter; one the language only reads
// (Identifiant, User) has no setter, the engine's second setter reaching it
// (KLL_<class>_FS_<name>). A replication's Password is never written out
// with the object's properties. A record's accessor answers the record
// itself (its items are its sub-elements), an item's the item (its
// elements); the arrays of the task, the replication and the view
// schedule come with the machine's arrays.
#pragma once

#include <cstdint>

#include "include/STKLFonction.h"

namespace vj {

inline constexpr int kNB_CLASSES_QB7 = 10;
inline constexpr std::uint32_t kPREMIER_ID_CLASSE_QB7 = 1152;
inline constexpr std::uint32_t kDERNIER_ID_CLASSE_QB7 = 1238;

// Ten descriptors, then null.
extern const STKLOClasse* const gpstTabClasse7[kNB_CLASSES_QB7 + 1];

// The language name of a class, property or accessor identifier (null:
// none of them).
const char* pszNomElementTypesQB7(std::uint32_t nIdentifiant);

// The hash of a member's name that its entry carries: equal names, equal
// keys in every class (FNV-1a over the bytes, letters folded to upper case).
std::uint32_t nCleNomQB7(const char* psz);

class CBackupDesc;
class CCtxInfo;
class CXError;
// The engine's own way to the members the language only reads (the
// machine's records have no slot for them).
void KLL_CBackupDesc_FS_Identifiant(void* pObjet, void** ppValeur, CCtxInfo* pclCtx, CXError* pclErreur);
void KLL_CBackupDesc_FS_User(void* pObjet, void** ppValeur, CCtxInfo* pclCtx, CXError* pclErreur);
void KLL_COptimisationPlanifiee_FS_Identifiant(void* pObjet, void** ppValeur, CCtxInfo* pclCtx, CXError* pclErreur);
void KLL_COptimisationPlanifiee_FS_User(void* pObjet, void** ppValeur, CCtxInfo* pclCtx, CXError* pclErreur);
void KLL_CKLRSConfig_FS_Identifiant(void* pObjet, void** ppValeur, CCtxInfo* pclCtx, CXError* pclErreur);
void KLL_CKLRecord_FS_SourceTable(void* pObjet, void** ppValeur, CCtxInfo* pclCtx, CXError* pclErreur);
void KLL_CMatViewPlanificationDINO_FS_Identifiant(void* pObjet, void** ppValeur, CCtxInfo* pclCtx,
                                                  CXError* pclErreur);
void KLL_CMatViewPlanificationDINO_FS_User(void* pObjet, void** ppValeur, CCtxInfo* pclCtx, CXError* pclErreur);

}  // namespace vj
