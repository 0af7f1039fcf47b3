// Message resources: every text a library shows is a numbered message.
//
// A message is found by number, first success wins: in the message file
// whose path the library shop hands over (CommandeComposante command 1,
// CVJMFile.h), through the load-string callback that the machine registers
// (command 2), in the "plus" module (another loaded library asked through its
// CommandeComposante command 3, DLLRES_SetModulePlus), then in the library's
// own resource block (ResBlock.h) through the lookup of its module
// information. Loaded texts are patterns formatted like FormatMessageW
// (printf conventions with wide %s, WinFormatMessage.h); one text may hold a
// singular and a plural form separated by LF, U+00A7, LF.
//
// "module" is the module information of the library whose texts are wanted;
// null means no block (the callback alone). Every operation here reports a
// text it cannot produce (missing, undecodable, formatting to nothing) as a
// failure: false or 0, never an empty success.
//
// The callback, the message file and the plus module are process-wide for
// the library and stay until replaced or DLLRES_Term; the lookups are safe
// from any thread (one lock guards the message file's path and reader).
#pragma once

#include <atomic>
#include <cstdarg>
#include <string>

#include "util/errors/ModuleInfo.h"
#include "util/platform/VJTypes.h"
#include "util/platform/WinString.h"

namespace vj {

class CTString;
template <typename T>
class CXYString;

// The machine's load-string callback: (number, buffer, capacity) -> the full
// length of the text (0: no such text); writes at most capacity characters
// and a terminator.
using PFN_LoadStringVJM = int (*)(unsigned int, wchar_t*, int);
extern std::atomic<PFN_LoadStringVJM> gpfnLoadStringVJM;

// The separator of the singular and plural forms.
inline constexpr wchar_t kSEPARATEUR_SINGULIER_PLURIEL[] = L"\n\u00A7\n";

// Capacity of the first request to the callback; a longer text is asked again.
inline constexpr int kTAILLE_APPEL_VJM = 256;

// ---- loading -------------------------------------------------------------

// Text n into `out`; false (out untouched) when neither the callback nor the
// block has it, or when its record cannot be unpacked.
bool DLLRES_bLoadString(const _stMyModuleInfo* pstModule, unsigned int n, CXYString<wchar_t>* pclOut);
bool DLLRES_bLoadString(const _stMyModuleInfo* pstModule, unsigned int n, CTString* pclOut);
// Text n as a new malloc buffer (free it with free); null when absent or
// undecodable. The worker of the forms above.
wchar_t* DLLRES_pszLoadString(const _stMyModuleInfo* pstModule, unsigned int n);

// Text n into the caller's buffer of nCapacite characters, terminator
// included, at most capacity - 1 characters written: from the message file
// its length, or the capacity when it is longer; else the callback's result
// when above 0 (the full length of its text); else the plus module's; else
// from the block: the text's length, capacity - 1 when it had to be cut, 0 when absent
// or undecodable (and for a null buffer or a capacity below 1).
int DLLRES_nLoadString(const _stMyModuleInfo* pstModule, unsigned int n, wchar_t* pszBuffer, int nCapacite);

// Through the callback only. REQUIRES: a callback is registered (without one
// they return false / 0).
bool VJM_bLoadString(unsigned int n, CXYString<wchar_t>* pclOut);
bool VJM_bLoadString(unsigned int n, CTString* pclOut);
int VJM_nLoadString(unsigned int n, wchar_t* pszBuffer, int nCapacite);

// ---- formatting ------------------------------------------------------------

// Loads text n and formats it with the arguments; false when the text is
// missing or formats to nothing (out untouched).
bool DLLRES_bFormatMessage(const _stMyModuleInfo* pstModule, unsigned int n, CXYString<wchar_t>* pclOut, ...);
bool DLLRES_bFormatMessage(const _stMyModuleInfo* pstModule, unsigned int n, CTString* pclOut, ...);
bool DLLRES_bFormatMessageList(const _stMyModuleInfo* pstModule, unsigned int n, CXYString<wchar_t>* pclOut,
                               va_list args);
bool DLLRES_bFormatMessageList(const _stMyModuleInfo* pstModule, unsigned int n, CTString* pclOut, va_list args);
// The formatted text in a malloc buffer handed to the caller (*ppsz, null on
// failure); its length, 0 when the text is missing or formats to nothing.
int DLLRES_nFormatMessage(const _stMyModuleInfo* pstModule, unsigned int n, wchar_t** ppsz, ...);
int DLLRES_nFormatMessageList(const _stMyModuleInfo* pstModule, unsigned int n, wchar_t** ppsz, va_list args);

// Formats a given pattern; the formatted length (0: nothing, out untouched).
unsigned int DLLRES_dwFormatMessage(const wchar_t* pszPattern, CXYString<wchar_t>* pclOut, va_list args);
unsigned int DLLRES_dwFormatMessage(const wchar_t* pszPattern, CTString* pclOut, va_list args);
unsigned int DLLRES_dwFormatMessage(const wchar_t* pszPattern, wchar_t** ppsz, va_list args);
// The same when the caller knows that it passed nArguments arguments: a
// pattern that reads more (DLLRES_nArgumentsLus) is taken as it stands, so
// that no conversion reads an argument that is not there. nArguments < 0:
// unknown, formatted as DLLRES_dwFormatMessage does.
unsigned int DLLRES_dwFormatMessageCompte(const wchar_t* pszPattern, wchar_t** ppsz, int nArguments, va_list args);
// How many arguments a printf pattern reads: one per conversion and one per
// '*' ("%%" and an unfinished conversion read none); with numbered
// conversions ("%2$s"), the highest number.
int DLLRES_nArgumentsLus(const wchar_t* pszPattern);

// Loads text n, takes its form nForme (0 singular, 1 plural) and formats it.
// False when the text is missing, has no such form or formats to nothing.
bool DLLRES_bFormatMessageSingulierPluriel(const _stMyModuleInfo* pstModule, int nForme, unsigned int n,
                                           CTString* pclOut, ...);
bool DLLRES_bFormatMessageSingulierPlurielList(const _stMyModuleInfo* pstModule, signed char nForme, unsigned int n,
                                               CTString* pclOut, va_list args);
// Form nForme of a text: its start and length within pszTexte; false when the
// text has fewer separators (a text without one has only form 0).
bool DLLRES_bExtraitForme(const wchar_t* pszTexte, int nForme, const wchar_t** ppszDebut, int* pnLongueur);

// ---- records, commands, other libraries -----------------------------------

// The usage value (0-3) of record n: with a current plus module its command
// 4 answers; otherwise the module's block, -1 when absent.
int DLLRES_nGetUtilisation(const _stMyModuleInfo* pstModule, unsigned int n);

// What another loaded library's DLLRES_pLoadResourceModule gives for these
// arguments; null when the library does not export it.
void* DLLRES_pLoadResource(const _stMyModuleInfo* pstModule, HINSTANCE__* hLibrary, unsigned int n,
                           const wchar_t* pszNom, unsigned int* pnTaille);
// This library keeps no separate resource module: null.
void* DLLRES_pLoadResourceModule(const _stMyModuleInfo* pstModule, unsigned int n, const wchar_t* pszNom,
                                 unsigned int* pnTaille);
// The C form a library exports under the name DLLRES_pLoadResourceModule.
using PFN_pLoadResourceModule = void* (*)(const _stMyModuleInfo*, unsigned int, const wchar_t*, unsigned int*);

// The request of CommandeComposante command 3 (24 bytes).
struct STCommandeRessource {
  u32 dwTaille;        // 24
  u32 dwNumero;        // the message asked for
  wchar_t* pszBuffer;  // receives the text
  u32 dwCapacite;      // the buffer's capacity in characters
  i32 nResultat;       // set by the command: the text's length
};
static_assert(sizeof(STCommandeRessource) == 24);

inline constexpr long kCOMMANDE_FICHIER_VJM = 1;     // parameter: a wide path, null or empty for none
inline constexpr long kCOMMANDE_ENREGISTRE_VJM = 2;  // parameter: the load-string callback
inline constexpr long kCOMMANDE_CHARGE_TEXTE = 3;    // parameter: an STCommandeRessource*
inline constexpr long kCOMMANDE_UTILISATION = 4;     // parameter: a message number

// The library's resource command entry, on the running library's module
// information (CModuleCourant): 1 sets the message file path
// (DLLRES_SetFichierVJM; 1), 2 registers the callback (1), 3 loads a text
// into the request (its length), 4 gives a record's usage value (-1 when
// absent); other commands do nothing (0). A null request gives 0.
long CommandeComposante(long nCommande, long nParametre);

// Calls pfnCommande(3, request) with a 24-byte request whose other fields are
// 0; false when no function is given.
bool DLLRES_bForceInitRessource(long (*pfnCommande)(long, long));

// Start of the resource layer: nothing to do (true). Its end releases the
// message file and its path and forgets the plus module.
bool DLLRES_bInit(HINSTANCE__* hInstance, signed char bFlag);
void DLLRES_Term();
// No separate resource library: false, null.
bool DLLRES_bUtiliseDLLRes();
HINSTANCE__* ghGetRessourceHandle();

// ---- The message file --------------------------------------------------------

// Closes the open message file and forgets its path; then keeps a copy of
// the new path when it is not empty. The file opens at the first message
// needed; one that does not open is tried again at the next message.
void DLLRES_SetFichierVJM(const wchar_t* pszFichier);
// The path set (empty: none).
std::wstring DLLRES_sGetFichierVJM();

// ---- The plus module ---------------------------------------------------------

// A library's CommandeComposante.
using PFN_CommandeComposanteRes = long (*)(long, long);
// Capacity of the first request to the plus module; a text that fills it is
// asked again with this many characters more.
inline constexpr int kTAILLE_APPEL_PLUS = 256;

// A null handle removes the current entry; the handle of the last plus
// module without bForce makes its entry current again; any other handle (or
// bForce) binds its exported "CommandeComposante" and makes it current.
void DLLRES_SetModulePlus(HINSTANCE__* hModule, signed char bForce);
// Makes an entry current directly (a library linked in, a test's stand-in);
// null removes it.
void DLLRES_SetCommandePlus(PFN_CommandeComposanteRes pfn);
// Text n of the plus module asked once with the caller's buffer: its
// command 3 result (0: none, or no plus module).
int DLLRES_nLoadStringPlus(unsigned int n, wchar_t* pszBuffer, int nCapacite);
// The whole text n of the plus module (asked with 256 characters, then 512,
// 768 ... while it fills the buffer); false when missing or no plus module.
bool DLLRES_bLoadStringPlus(unsigned int n, CTString* pclOut);
bool DLLRES_bLoadStringPlus(unsigned int n, CXYString<wchar_t>* pclOut);

}  // namespace vj
