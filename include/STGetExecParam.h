// Records of the main machine's element searches, as the libraries fill
// them: the request of pclGetExecEx, pclGetExecContexte and the image
// loader (STGetExecParam), the request of eGetElement (STGetElementVJL) and
// the description of a library file held in a module's resources
// (_stINFORESOURCE).
//
// STGetExecParam, one field per word of the request, in this order (the
// first field is the record's size in bytes, which tells which fields the
// caller knows). The record is shared between libraries byte for byte:
// packed on 4 bytes, pointers of 8 bytes, 144 bytes in all (offsets in
// brackets):
//   0 size             in   [0] the record's size in bytes; [4] 4 zero bytes
//   1 logical name     in   [8]
//   2 physical name    in   [16]
//   3 kind             in   [24] element kind, 0 any
//   4 buffer           in   [28] receives the element's execution part (may be null)
//   5 flags            in   [36] 0x10 the external library file of field 10; 0x200 passed to the reader
//   6 calling element  in   [40]
//   7 element context  out  [48] receives the found element context
//   8 found path       out  [56] an area of kTAILLE_CHEMIN_TROUVE characters
//                           (may be null) that receives where the element
//                           was found, at most 260 characters
//   9 element          out  [64] the execution element found (CElementExecution*,
//                           borrowed: it lives as long as its execution
//                           context); null when the search found an element
//                           without code (only its context or a part)
//  10 library path     in   [72] path of the external library file
//  11 language         in   [80] 0: the caller's
//  12 result           out  [84] the language of the part read; for an external
//                           library file: the element's number
//  13 result kind      out  [88] the source kind (10, 13, 20, 23); 11 external
//                           library file, 12 module resources
//  14 result           out  [92] the string compatibility of the library file (0
//                           for an element read from an element file)
//  15 resource         in   [96] module resource description, or null
//  16 search field     in/out  [104] the element-file cache entry (STInfoElementExecution*)
//  17 result           out  [112] the part number the search read by number; -1
//                           when it read the part of the kind asked
//  18 search field     in   [116] the library file the search is restricted to
//  19 result           out  [124] the set that owns the element when not the caller's
//  20-22 reserved, zero     [132]
// The size tests of the callers are the end offsets of the fields: an
// external library file is used only by a record that reaches the end of
// field 10 (kTAILLE_GETEXEC_VJL_EXTERNE), and field 12 is written only for a record
// that reaches its end (kTAILLE_GETEXEC_NUMERO); a record made by this system is the
// whole structure. Fields sit at offsets that need not suit their type:
// read and write them by name, never through their address.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vj {

class CContexteElement;
class CSimpleBuffer;
class CTString;
class CEnsembleBase;
class IXVJLElement;

// A library file held in a module's resources: the module, the resource
// group and identifier, and a word passed on to the loader.
struct _stINFORESOURCE {
  void* hModule = nullptr;
  const wchar_t* pszGroupe = nullptr;
  std::uint32_t nIdentifiant = 0;
  std::uint32_t nOption = 0;
};

#pragma pack(push, 4)
struct STGetExecParam {
  std::uint32_t nTaille = sizeof(STGetExecParam);
  std::uint32_t nReserve0 = 0;
  const wchar_t* pszNomLogique = nullptr;
  const wchar_t* pszNomPhysique = nullptr;
  std::uint32_t nGenre = 0;
  CSimpleBuffer* pclBuffer = nullptr;
  std::uint32_t nFlags = 0;
  CContexteElement* pclContexteAppelant = nullptr;
  CContexteElement** ppclContexte = nullptr;
  wchar_t* pszCheminTrouve = nullptr;
  void** ppObjet = nullptr;
  const wchar_t* pszCheminVJL = nullptr;
  int eLangue = 0;
  int nNumero = 0;
  int nGenreResultat = 0;
  int nResultat14 = 0;
  const _stINFORESOURCE* pstRessource = nullptr;
  std::intptr_t nChamp16 = 0;
  int nResultat17 = 0;
  std::intptr_t nChamp18 = 0;
  std::intptr_t nResultat19 = 0;
  std::uint32_t anReserve[3] = {0, 0, 0};

  static constexpr std::uint32_t kFLAG_VJL_EXTERNE = 0x10;
  static constexpr std::uint32_t kFLAG_LECTEUR = 0x200;
  static constexpr int kRESULTAT_VJL_EXTERNE = 11;
  static constexpr int kRESULTAT_RESSOURCE = 12;
  // The found path's area: 260 characters and the terminator.
  static constexpr std::size_t kTAILLE_CHEMIN_TROUVE = 261;
};
#pragma pack(pop)
static_assert(sizeof(STGetExecParam) == 144);
static_assert(offsetof(STGetExecParam, pszNomLogique) == 8 && offsetof(STGetExecParam, pszNomPhysique) == 16);
static_assert(offsetof(STGetExecParam, nGenre) == 24 && offsetof(STGetExecParam, pclBuffer) == 28);
static_assert(offsetof(STGetExecParam, nFlags) == 36 && offsetof(STGetExecParam, pclContexteAppelant) == 40);
static_assert(offsetof(STGetExecParam, ppclContexte) == 48 && offsetof(STGetExecParam, pszCheminTrouve) == 56);
static_assert(offsetof(STGetExecParam, ppObjet) == 64 && offsetof(STGetExecParam, pszCheminVJL) == 72);
static_assert(offsetof(STGetExecParam, eLangue) == 80 && offsetof(STGetExecParam, pstRessource) == 96);
static_assert(offsetof(STGetExecParam, nResultat19) == 124 && offsetof(STGetExecParam, anReserve) == 132);
// End offsets of fields 10 and 12.
inline constexpr std::size_t kTAILLE_GETEXEC_VJL_EXTERNE = offsetof(STGetExecParam, eLangue);
inline constexpr std::size_t kTAILLE_GETEXEC_NUMERO = offsetof(STGetExecParam, nGenreResultat);

// The request of eGetElement.
struct STGetElementVJL {
  const wchar_t* pszNomLogique = nullptr;    // 1
  const wchar_t* pszNomPhysique = nullptr;   // 2
  std::uint32_t nGenre = 0;                  // 3
  std::uint32_t nFlags = 0;                  // 4, bit value 1 always added
  CContexteElement* pclContexteAppelant = nullptr;  // 5
  CContexteElement** ppclContexte = nullptr;        // 6
  CTString* pstrTexte = nullptr;                    // 7, a local text when null
  std::intptr_t nChamp8 = 0;                        // 8
  std::intptr_t nChamp9 = 0;                        // 9
  void** ppObjet = nullptr;                         // 10, the execution element found (as word 9 above)
  IXVJLElement** ppiElement = nullptr;              // 11, the element's interface
  int nVersion = 0;                                 // 12
  int nCompatibilite = 0;                           // 13
  const wchar_t* pszNomErreur = nullptr;            // 14
  CEnsembleBase** ppclEnsemble = nullptr;           // 15, in/out
  std::intptr_t nChamp16 = 0;                       // 16
};

}  // namespace vj
