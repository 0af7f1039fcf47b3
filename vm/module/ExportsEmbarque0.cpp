// The embedding entries of vj210vm: a host program drives the main machine
// through its structure (_STVJExtern, include/STVJExtern.h). Each entry hands
// its work to the main machine; without one (bInitLibrary not called) every
// entry answers the refusal 1 and touches nothing.
//
// 8-bit "A" paths are taken byte for byte as the current code page.
#include <cstdint>
#include <string>

#include "include/STVJExtern.h"
#include "util/module/ModuleExports.h"
#include "util/strings/CTString.h"
#include "vm/Source/CAccesElement.h"
#include "vm/Source/CVM.h"
#include "vm/startup/CMainVM.h"

namespace vj {
namespace {

// Turns flat calls from a host program into method calls on the one main machine, reached through
// the global gpclMainVM. The host's structure pst goes along as first argument and is never read
// here. Three layers share the work: the 8-bit entries widen their texts and call the wide
// entries, those test the global and call the method, and property accesses first pack their
// target into a CAccesElement. Texts converted here live only for the duration of a call. Entries
// that return a pointer give null where the others give the refusal code, and the void ones return
// silently.
constexpr int kKLE_REFUS = 1;
// Placed in nLibre by nKLEInit. A host that calls nKLEInitEx fills the structure itself, and this
// value is then not applied.
constexpr std::uint32_t kVERSION_COURTE = 42;

// The 8-bit forms of the other entries: Windows-1252.
std::wstring s1252(const char* psz) { return psz != nullptr ? std::wstring(CTString(psz).pszGet()) : std::wstring(); }
// Puts back the null that s1252 turned into an empty text, so the wide entry can still tell "no
// name" from "empty name". The pointer returned belongs to s: the string must be a named variable
// that outlives the call, and this is why the 8-bit entries below keep theirs in a local.
const wchar_t* pszOuNull(const char* psz, const std::wstring& s) { return psz != nullptr ? s.c_str() : nullptr; }

// Gives each byte the character of the same number, without a code page table. The step through
// unsigned char matters: byte 0xE9 becomes 0x00E9, while a signed char would be sign-extended to
// 0xFFE9 in a 16-bit wchar_t. It is not interchangeable with s1252: byte 0x80 stays 0x0080 here,
// where Windows-1252 has the euro sign, 0x20AC.
std::wstring sLarge(const char* psz) {
  std::wstring s;
  // A null text becomes an empty one, and the callers of this helper pass s.c_str() on directly.
  // For them null and empty are therefore the same thing, unlike the entries that use pszOuNull.
  if (psz == nullptr) return s;
  for (; *psz != 0; ++psz) s += static_cast<wchar_t>(static_cast<unsigned char>(*psz));
  return s;
}

}  // namespace
}  // namespace vj

namespace vj::exports {

using vj::gpclMainVM;

// The definitions below do not repeat VJ_EXPORT and take it from these first declarations. If a
// definition's parameters stop matching its line here, it becomes a separate overload that is not
// marked for export, so both must be changed together. The block also lets an entry call one
// defined further down, as nKLEAppelle does with nKLEAppelleEx.
VJ_EXPORT int nKLEInitEx(vj::_STVJExtern* pst, const vj::_STInitLE* pstInit);
VJ_EXPORT int nKLEInit(vj::_STVJExtern* pst, std::uint32_t nVersion, std::uint8_t bAfficheErreur);
VJ_EXPORT void KLETerm(vj::_STVJExtern* pst);
VJ_EXPORT int nKLEInitProjet(vj::_STVJExtern* pst);
VJ_EXPORT int nKLETermProjet(vj::_STVJExtern* pst);
VJ_EXPORT int nKLEOuvreVJL(vj::_STVJExtern* pst, const wchar_t* pszChemin);
VJ_EXPORT int nKLEOuvreVJLA(vj::_STVJExtern* pst, const char* pszChemin);
VJ_EXPORT int nKLEOuvreVJLNum(vj::_STVJExtern* pst, const wchar_t* pszChemin, int* pnIndice);
VJ_EXPORT int nKLEOuvreVJLNumA(vj::_STVJExtern* pst, const char* pszChemin, int* pnIndice);
VJ_EXPORT int nKLEEmpile(vj::_STVJExtern* pst, const void* pValeur, int nType);
VJ_EXPORT int nKLEEmpileEx(vj::_STVJExtern* pst, const void* pValeur, std::int64_t nLongueur, int nType);
VJ_EXPORT int nKLEExecuteProcedure(vj::_STVJExtern* pst, const wchar_t* pszNom, int nNbParam, std::uint32_t nOptions);
VJ_EXPORT int nKLEExecuteProcedureA(vj::_STVJExtern* pst, const char* pszNom, int nNbParam, std::uint32_t nOptions);
VJ_EXPORT int nKLEExecute(vj::_STVJExtern* pst, const wchar_t* pszTexte);
VJ_EXPORT int nKLEExecuteA(vj::_STVJExtern* pst, const char* pszTexte);
VJ_EXPORT void KLEReprise(vj::_STVJExtern* pst);
VJ_EXPORT void KLEFermeVJLNum(vj::_STVJExtern* pst, int nIndice);
VJ_EXPORT int nKLEOuvreVJLRes(vj::_STVJExtern* pst, HINSTANCE__* hModule, int nRessource);
VJ_EXPORT int nKLEOuvreVJLResMyModule(vj::_STVJExtern* pst, const vj::_stMyModuleInfo* pstModule, int nRessource);
VJ_EXPORT int nKLEOuvreVJLEx(vj::_STVJExtern* pst, vj::STOuvreVJLLE* pstOuvre);
VJ_EXPORT int nKLEOuvreVJLExMyModule(vj::_STVJExtern* pst, const vj::_stMyModuleInfo* pstModule, vj::STOuvreVJLLE* pstOuvre);
VJ_EXPORT void KLEFermeVJLRes(vj::_STVJExtern* pst, HINSTANCE__* hModule, int nRessource);
VJ_EXPORT void KLEFermeVJLResMyModule(vj::_STVJExtern* pst, const vj::_stMyModuleInfo* pstModule, int nRessource);
VJ_EXPORT int nKLEExecuteTraitement(vj::_STVJExtern* pst, const wchar_t* pszNom, int nGenre, std::uint32_t nOptions);
VJ_EXPORT int nKLEExecuteTraitementA(vj::_STVJExtern* pst, const char* pszNom, int nGenre, std::uint32_t nOptions);
VJ_EXPORT int nKLEAppelle(vj::_STVJExtern* pst, int nComposante, int nFonction, int nSyntaxe, int nNbParam);
VJ_EXPORT int nKLEAppelleEx(vj::_STVJExtern* pst, int nComposante, int nFonction, int nSyntaxe, int nNbParam,
                            std::uint32_t nOptions);
VJ_EXPORT int nKLEEcritVariableKL(vj::_STVJExtern* pst, int nComposante, int nVariable, int nFlags);
VJ_EXPORT int nKLELitVariableKL(vj::_STVJExtern* pst, int nComposante, int nVariable, int nFlags);
VJ_EXPORT int nKLEEvalue(vj::_STVJExtern* pst, const wchar_t* pszNom);
VJ_EXPORT int nKLEEvalueA(vj::_STVJExtern* pst, const char* pszNom);
VJ_EXPORT int nKLECompile(vj::_STVJExtern* pst, const wchar_t* pszNom, const wchar_t* pszCode);
VJ_EXPORT int nKLECompileA(vj::_STVJExtern* pst, const char* pszNom, const char* pszCode);
VJ_EXPORT int nKLEChampExiste(vj::_STVJExtern* pst, const wchar_t* pszNom, int* pbExiste);
VJ_EXPORT int nKLEChampExisteA(vj::_STVJExtern* pst, const char* pszNom, int* pbExiste);
VJ_EXPORT int nKLEEcritPropElem(vj::_STVJExtern* pst, const wchar_t* pszNom, int nPropriete);
VJ_EXPORT int nKLEEcritPropElemInd(vj::_STVJExtern* pst, const wchar_t* pszNom, int nIndice, int nPropriete);
VJ_EXPORT int nKLEEcritPropElemInd2(vj::_STVJExtern* pst, const wchar_t* pszNom, int nIndice1, int nIndice2, int nPropriete);
VJ_EXPORT int nKLEEcritPropElemCle(vj::_STVJExtern* pst, const wchar_t* pszNom, const wchar_t* pszCle, int nPropriete);
VJ_EXPORT int nKLEEcritPropSousElem(vj::_STVJExtern* pst, const wchar_t* pszNom, int nIndice, const wchar_t* pszSous,
                                    int nPropriete);
VJ_EXPORT int nKLEEcritPropSousElemInd(vj::_STVJExtern* pst, const wchar_t* pszNom, int nIndice, const wchar_t* pszSous,
                                       int nIndiceSous, int nPropriete);
VJ_EXPORT int nKLELitPropElem(vj::_STVJExtern* pst, const wchar_t* pszNom, int nPropriete);
VJ_EXPORT int nKLELitPropElemInd(vj::_STVJExtern* pst, const wchar_t* pszNom, int nIndice, int nPropriete);
VJ_EXPORT int nKLELitPropElemInd2(vj::_STVJExtern* pst, const wchar_t* pszNom, int nIndice1, int nIndice2, int nPropriete);
VJ_EXPORT int nKLELitPropElemCle(vj::_STVJExtern* pst, const wchar_t* pszNom, const wchar_t* pszCle, int nPropriete);
VJ_EXPORT int nKLELitPropSousElem(vj::_STVJExtern* pst, const wchar_t* pszNom, int nIndice, const wchar_t* pszSous,
                                  int nPropriete);
VJ_EXPORT int nKLELitPropSousElemInd(vj::_STVJExtern* pst, const wchar_t* pszNom, int nIndice, const wchar_t* pszSous,
                                     int nIndiceSous, int nPropriete);
// The forms ending in Any hand the value over in a CAny that the caller provides. They exist for a
// plain, an indexed and a doubly indexed element; keyed and sub-element reads have only the forms
// without it.
VJ_EXPORT int nKLELitPropElemAny(vj::_STVJExtern* pst, const wchar_t* pszNom, int nPropriete, vj::CAny* pclValeur);
VJ_EXPORT int nKLELitPropElemAnyInd(vj::_STVJExtern* pst, const wchar_t* pszNom, int nIndice, int nPropriete,
                                    vj::CAny* pclValeur);
VJ_EXPORT int nKLELitPropElemAnyInd2(vj::_STVJExtern* pst, const wchar_t* pszNom, int nIndice1, int nIndice2,
                                     int nPropriete, vj::CAny* pclValeur);
VJ_EXPORT int nKLEEcritPropElemA(vj::_STVJExtern* pst, const char* pszNom, int nPropriete);
VJ_EXPORT int nKLEEcritPropElemIndA(vj::_STVJExtern* pst, const char* pszNom, int nIndice, int nPropriete);
VJ_EXPORT int nKLEEcritPropElemInd2A(vj::_STVJExtern* pst, const char* pszNom, int nIndice1, int nIndice2, int nPropriete);
VJ_EXPORT int nKLEEcritPropElemCleA(vj::_STVJExtern* pst, const char* pszNom, const char* pszCle, int nPropriete);
VJ_EXPORT int nKLEEcritPropSousElemA(vj::_STVJExtern* pst, const char* pszNom, int nIndice, const char* pszSous,
                                     int nPropriete);
VJ_EXPORT int nKLEEcritPropSousElemIndA(vj::_STVJExtern* pst, const char* pszNom, int nIndice, const char* pszSous,
                                        int nIndiceSous, int nPropriete);
VJ_EXPORT int nKLELitPropElemA(vj::_STVJExtern* pst, const char* pszNom, int nPropriete);
VJ_EXPORT int nKLELitPropElemIndA(vj::_STVJExtern* pst, const char* pszNom, int nIndice, int nPropriete);
VJ_EXPORT int nKLELitPropElemInd2A(vj::_STVJExtern* pst, const char* pszNom, int nIndice1, int nIndice2, int nPropriete);
VJ_EXPORT int nKLELitPropElemCleA(vj::_STVJExtern* pst, const char* pszNom, const char* pszCle, int nPropriete);
VJ_EXPORT int nKLELitPropSousElemA(vj::_STVJExtern* pst, const char* pszNom, int nIndice, const char* pszSous,
                                   int nPropriete);
VJ_EXPORT int nKLELitPropSousElemIndA(vj::_STVJExtern* pst, const char* pszNom, int nIndice, const char* pszSous,
                                      int nIndiceSous, int nPropriete);
VJ_EXPORT int nKLELitPropElemAnyA(vj::_STVJExtern* pst, const char* pszNom, int nPropriete, vj::CAny* pclValeur);
VJ_EXPORT int nKLELitPropElemAnyIndA(vj::_STVJExtern* pst, const char* pszNom, int nIndice, int nPropriete,
                                     vj::CAny* pclValeur);
VJ_EXPORT int nKLELitPropElemAnyInd2A(vj::_STVJExtern* pst, const char* pszNom, int nIndice1, int nIndice2,
                                      int nPropriete, vj::CAny* pclValeur);
VJ_EXPORT int nKLEOperation(vj::_STVJExtern* pst, int nOperation, std::intptr_t a, std::intptr_t b);
VJ_EXPORT int nKLEGetQBContext(vj::_STVJExtern* pst, void** ppOut);
VJ_EXPORT int nKLESetQBContext(vj::_STVJExtern* pst, vj::IQBContextExtended* piContexte);
VJ_EXPORT int nKLEGetVMData(vj::_STVJExtern* pst, void** ppOut);
VJ_EXPORT int nKLEGetVM(vj::_STVJExtern* pst, void** ppOut);
VJ_EXPORT int nKLEGetLibShop(vj::_STVJExtern* pst, void** ppOut);
VJ_EXPORT int nKLEGetIEXE(vj::_STVJExtern* pst, void** ppOut);
VJ_EXPORT int nKLESetParent(vj::_STVJExtern* pst, void* hParent);
VJ_EXPORT int nKLESetCallback(vj::_STVJExtern* pst, vj::CCallbackAW::PFNW pfn, void* pUtilisateur);
VJ_EXPORT int nKLESetCallbackA(vj::_STVJExtern* pst, vj::CCallbackAW::PFNA pfn, void* pUtilisateur);
VJ_EXPORT int nKLESetCallbackModule(vj::_STVJExtern* pst, vj::CCallbackAW::PFNW pfn, void* pUtilisateur);
VJ_EXPORT int nKLESetCallbackModuleA(vj::_STVJExtern* pst, vj::CCallbackAW::PFNA pfn, void* pUtilisateur);
// Returns an element object where the other callback setters return a status. The same type is
// accepted as pclParent, so a result can serve as the parent of a later call.
VJ_EXPORT vj::CCallbackExterneElement* pKLESetCallbackElement(vj::_STVJExtern* pst, vj::CCallbackExterneElement* pclParent,
                                                               const wchar_t* pszNom, vj::CCallbackAW::PFNW pfn,
                                                               void* pUtilisateur);
VJ_EXPORT vj::CCallbackExterneElement* pKLESetCallbackElementA(vj::_STVJExtern* pst, vj::CCallbackExterneElement* pclParent,
                                                                const char* pszNom, vj::CCallbackAW::PFNA pfn,
                                                                void* pUtilisateur);
VJ_EXPORT int nKLESetPECallback(vj::_STVJExtern* pst, vj::STCallbackPilotage::PFN pfn, void* pUtilisateur);
VJ_EXPORT int nKLESetPECallbackA(vj::_STVJExtern* pst, vj::STCallbackPilotage::PFN pfn, void* pUtilisateur);
VJ_EXPORT int nKLESetCompatible(vj::_STVJExtern* pst, void* pfn, void* pUtilisateur);
VJ_EXPORT int nKLESetCompatibleA(vj::_STVJExtern* pst, void* pfn, void* pUtilisateur);
VJ_EXPORT vj::CVM* pKLEGetContexteElement(vj::_STVJExtern* pst);
VJ_EXPORT vj::CVM* pKLEChercheContexteElement(vj::_STVJExtern* pst, vj::CVM* pclVM, const wchar_t* pszNom);
VJ_EXPORT vj::CVM* pKLEChercheContexteElementA(vj::_STVJExtern* pst, vj::CVM* pclVM, const char* pszNom);
VJ_EXPORT vj::CVM* pKLEModifieContexteElement(vj::_STVJExtern* pst, vj::CVM* pclVM);
VJ_EXPORT vj::CVM* pKLERestaureContexteElement(vj::_STVJExtern* pst, vj::CVM* pclVM);
VJ_EXPORT int nKLEOPMT(vj::_STVJExtern* pst, int nOperation);
VJ_EXPORT int nKLEInitContexteThread(vj::_STVJExtern* pst);
VJ_EXPORT int nKLETermContexteThread(vj::_STVJExtern* pst);
VJ_EXPORT int nKLEOperationThread(vj::_STVJExtern* pst, int nOperation);

// Both initialisation entries end here, so the test for the main machine is written once. pstInit
// is passed on as received, null included.
int nKLEInitEx(vj::_STVJExtern* pst, const vj::_STInitLE* pstInit) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEInitEx(pst, pstInit) : vj::kKLE_REFUS;
}

// Builds the long structure from the short argument list. With nVersion 5 and bAfficheErreur 1,
// nKLEInitEx receives nVersion 5, nLibre 42 and bAfficheErreur 1, and the other members as the
// empty braces left them.
int nKLEInit(vj::_STVJExtern* pst, std::uint32_t nVersion, std::uint8_t bAfficheErreur) {
  // The braces matter: without them the members not assigned below could hold whatever was on the
  // stack, and the machine would read it as settings.
  vj::_STInitLE st{};
  st.nVersion = nVersion;
  st.nLibre = vj::kVERSION_COURTE;
  st.bAfficheErreur = bAfficheErreur;
  // st lives on this function's stack, so the pointer is good only until the call returns. The
  // machine must copy whatever it wants to keep.
  return nKLEInitEx(pst, &st);
}

// Having no return value, it cannot tell the host that there was no machine to end. The same holds
// for the other void entries.
void KLETerm(vj::_STVJExtern* pst) {
  if (gpclMainVM != nullptr) gpclMainVM->KLETerm(pst);
}

int nKLEInitProjet(vj::_STVJExtern* pst) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEInitProjet(pst) : vj::kKLE_REFUS;
}

int nKLETermProjet(vj::_STVJExtern* pst) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLETermProjet(pst) : vj::kKLE_REFUS;
}

// The other three entries that open a library by path lead here: the wide one without an index,
// and the two 8-bit ones. A change of behaviour for opening by path has one place to go.
int nKLEOuvreVJLNum(vj::_STVJExtern* pst, const wchar_t* pszChemin, int* pnIndice) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEOuvreVJL(pst, pszChemin, pnIndice) : vj::kKLE_REFUS;
}

// Passes a null index pointer, so the machine's nKLEOuvreVJL must accept null there. A host that
// will need the index, for instance for KLEFermeVJLNum, has to use the Num form.
int nKLEOuvreVJL(vj::_STVJExtern* pst, const wchar_t* pszChemin) { return nKLEOuvreVJLNum(pst, pszChemin, nullptr); }

// A null path reaches the machine as an empty text and not as null, because sLarge does not keep
// the difference. pnIndice needs no conversion and goes through as is.
int nKLEOuvreVJLNumA(vj::_STVJExtern* pst, const char* pszChemin, int* pnIndice) {
  const std::wstring s = vj::sLarge(pszChemin);
  return nKLEOuvreVJLNum(pst, s.c_str(), pnIndice);
}

// Calls the 8-bit Num form and not the wide nKLEOuvreVJL, so the text is widened once, in one
// place.
int nKLEOuvreVJLA(vj::_STVJExtern* pst, const char* pszChemin) { return nKLEOuvreVJLNumA(pst, pszChemin, nullptr); }

// Sends length 0 with false as the last argument, where nKLEEmpileEx sends the host's length with
// true. The flag is what separates "no length given" from "a length of 0": both arrive as 0, and
// only the flag differs. Dropping it would merge the two cases.
int nKLEEmpile(vj::_STVJExtern* pst, const void* pValeur, int nType) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEEmpile(pst, pValeur, 0, nType, false) : vj::kKLE_REFUS;
}

// nLongueur is passed on as a signed 64-bit value with no range check here, so a negative length
// reaches the machine as it stands.
int nKLEEmpileEx(vj::_STVJExtern* pst, const void* pValeur, std::int64_t nLongueur, int nType) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEEmpile(pst, pValeur, nLongueur, nType, true) : vj::kKLE_REFUS;
}

// nNbParam comes from the host and is not checked here against what was pushed with nKLEEmpile or
// nKLEEmpileEx.
int nKLEExecuteProcedure(vj::_STVJExtern* pst, const wchar_t* pszNom, int nNbParam, std::uint32_t nOptions) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEExecuteProcedure(pst, pszNom, nNbParam, nOptions) : vj::kKLE_REFUS;
}

// Widens byte for byte like the path entries, not from Windows-1252 as nKLEExecuteTraitementA
// does. For a name with bytes from 0x80 to 0x9F the two give different characters; a null name
// also becomes empty here and stays null there.
int nKLEExecuteProcedureA(vj::_STVJExtern* pst, const char* pszNom, int nNbParam, std::uint32_t nOptions) {
  const std::wstring s = vj::sLarge(pszNom);
  return nKLEExecuteProcedure(pst, s.c_str(), nNbParam, nOptions);
}

int nKLEExecute(vj::_STVJExtern* pst, const wchar_t* pszTexte) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEExecute(pst, pszTexte) : vj::kKLE_REFUS;
}

// The whole text is copied into a wide string before the call, and the copy is freed on return.
// The host's own buffer is not referred to afterwards.
int nKLEExecuteA(vj::_STVJExtern* pst, const char* pszTexte) {
  const std::wstring s = vj::sLarge(pszTexte);
  return nKLEExecute(pst, s.c_str());
}

void KLEReprise(vj::_STVJExtern* pst) {
  if (gpclMainVM != nullptr) gpclMainVM->KLEReprise(pst);
}

// The exported name ends in Num but the method called is KLEFermeVJL, which takes the index
// directly. No check on the index is made here.
void KLEFermeVJLNum(vj::_STVJExtern* pst, int nIndice) {
  if (gpclMainVM != nullptr) gpclMainVM->KLEFermeVJL(pst, nIndice);
}

// ---- Library files held as resources.
int nKLEOuvreVJLRes(vj::_STVJExtern* pst, HINSTANCE__* hModule, int nRessource) {
  // The machine's method accepts the module in two forms, an information structure or a module
  // handle. This entry fills the handle and leaves the structure null; nKLEOuvreVJLResMyModule
  // does the reverse. Exactly one slot is supplied by the host in each case.
  return gpclMainVM != nullptr ? gpclMainVM->nKLEOuvreVJLRes(pst, nullptr, hModule, nRessource) : vj::kKLE_REFUS;
}
int nKLEOuvreVJLResMyModule(vj::_STVJExtern* pst, const vj::_stMyModuleInfo* pstModule, int nRessource) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEOuvreVJLRes(pst, pstModule, nullptr, nRessource) : vj::kKLE_REFUS;
}
// Null stands for "no module information given". The MyModule form below reaches the same method
// with its own structure in that place.
int nKLEOuvreVJLEx(vj::_STVJExtern* pst, vj::STOuvreVJLLE* pstOuvre) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEOuvreVJLEx(pst, nullptr, pstOuvre) : vj::kKLE_REFUS;
}
// pstOuvre is not const, so the machine may write into the host's structure. The host must pass a
// writable one and keep it alive during the call.
int nKLEOuvreVJLExMyModule(vj::_STVJExtern* pst, const vj::_stMyModuleInfo* pstModule, vj::STOuvreVJLLE* pstOuvre) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEOuvreVJLEx(pst, pstModule, pstOuvre) : vj::kKLE_REFUS;
}
// Mirrors the opening by handle, with the same two slots in the same order. A library opened
// through a handle is thus described to the closing method in the same way as it was to the
// opening one.
void KLEFermeVJLRes(vj::_STVJExtern* pst, HINSTANCE__* hModule, int nRessource) {
  if (gpclMainVM != nullptr) gpclMainVM->KLEFermeVJLRes(pst, nullptr, hModule, nRessource);
}
void KLEFermeVJLResMyModule(vj::_STVJExtern* pst, const vj::_stMyModuleInfo* pstModule, int nRessource) {
  if (gpclMainVM != nullptr) gpclMainVM->KLEFermeVJLRes(pst, pstModule, nullptr, nRessource);
}

// ---- Calls.
int nKLEExecuteTraitement(vj::_STVJExtern* pst, const wchar_t* pszNom, int nGenre, std::uint32_t nOptions) {
  // The 0 between the kind and the options is fixed here: a host cannot set that argument through
  // this entry. Leaving it out would shift nOptions into its place.
  return gpclMainVM != nullptr ? gpclMainVM->nKLEExecuteTraitement(pst, pszNom, nGenre, 0, nOptions) : vj::kKLE_REFUS;
}
// Keeps a null name null by way of pszOuNull, then joins the wide entry, where the machine is
// tested. The conversion is therefore done even when the answer will be the refusal.
int nKLEExecuteTraitementA(vj::_STVJExtern* pst, const char* pszNom, int nGenre, std::uint32_t nOptions) {
  const std::wstring s = vj::s1252(pszNom);
  return nKLEExecuteTraitement(pst, vj::pszOuNull(pszNom, s), nGenre, nOptions);
}
// Uses the exported Ex form, which is defined just after it; the declarations at the top make this
// possible. Options 0 is the only difference between the two.
int nKLEAppelle(vj::_STVJExtern* pst, int nComposante, int nFonction, int nSyntaxe, int nNbParam) {
  return nKLEAppelleEx(pst, nComposante, nFonction, nSyntaxe, nNbParam, 0);
}
// The four integers before the options have the same type, so their order is kept by care alone:
// component, function, syntax, number of parameters. Swapping two would compile and call something
// else.
int nKLEAppelleEx(vj::_STVJExtern* pst, int nComposante, int nFonction, int nSyntaxe, int nNbParam,
                  std::uint32_t nOptions) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEAppelle(pst, nComposante, nFonction, nSyntaxe, nNbParam, nOptions)
                               : vj::kKLE_REFUS;
}
// The signature has no parameter for the value to write, only the component, the variable and
// flags. nKLELitVariableKL likewise has no output parameter, so the status returned is not the
// value read.
int nKLEEcritVariableKL(vj::_STVJExtern* pst, int nComposante, int nVariable, int nFlags) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEEcritVariableKL(pst, nComposante, nVariable, nFlags) : vj::kKLE_REFUS;
}
int nKLELitVariableKL(vj::_STVJExtern* pst, int nComposante, int nVariable, int nFlags) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLELitVariableKL(pst, nComposante, nVariable, nFlags) : vj::kKLE_REFUS;
}

// ---- Elements, code and properties.
int nKLEEvalue(vj::_STVJExtern* pst, const wchar_t* pszNom) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEEvalue(pst, pszNom) : vj::kKLE_REFUS;
}
int nKLEEvalueA(vj::_STVJExtern* pst, const char* pszNom) {
  const std::wstring s = vj::s1252(pszNom);
  return nKLEEvalue(pst, vj::pszOuNull(pszNom, s));
}
int nKLECompile(vj::_STVJExtern* pst, const wchar_t* pszNom, const wchar_t* pszCode) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLECompile(pst, pszNom, pszCode) : vj::kKLE_REFUS;
}
// Each text has its own string and is tested for null separately, so a null name with a real code,
// or the reverse, arrives as such. Both strings stay alive until nKLECompile returns.
int nKLECompileA(vj::_STVJExtern* pst, const char* pszNom, const char* pszCode) {
  const std::wstring s1 = vj::s1252(pszNom);
  const std::wstring s2 = vj::s1252(pszCode);
  return nKLECompile(pst, vj::pszOuNull(pszNom, s1), vj::pszOuNull(pszCode, s2));
}
// The existence answer goes through pbExiste, an int, while the return value is a status. On the
// refusal pbExiste is not written, so the host must check the status first.
int nKLEChampExiste(vj::_STVJExtern* pst, const wchar_t* pszNom, int* pbExiste) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEChampExiste(pst, pszNom, pbExiste) : vj::kKLE_REFUS;
}
int nKLEChampExisteA(vj::_STVJExtern* pst, const char* pszNom, int* pbExiste) {
  const std::wstring s = vj::s1252(pszNom);
  return nKLEChampExiste(pst, vj::pszOuNull(pszNom, s), pbExiste);
}

}  // namespace vj::exports

namespace vj {
namespace {
// All the property writing entries, wide and 8-bit, end here. The target comes by non-const
// reference, which a temporary cannot bind to; each caller therefore builds a named local first.
int nEcrit(vj::_STVJExtern* pst, CAccesElement& cl) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEEcritPropElem(pst, cl) : kKLE_REFUS;
}
// Counterpart for reading, shared by the forms with and without a CAny. Those without one pass
// null, so the machine's nKLELitPropElem must accept null as "no CAny to fill".
int nLit(vj::_STVJExtern* pst, CAccesElement& cl, CAny* pclValeur) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLELitPropElem(pst, cl, pclValeur) : kKLE_REFUS;
}
}  // namespace
}  // namespace vj

namespace vj::exports {

// The shape of the access is chosen by the CAccesElement constructor, which the compiler picks
// from the number and types of the arguments. The property comes last in each of them.
int nKLEEcritPropElem(vj::_STVJExtern* pst, const wchar_t* pszNom, int nPropriete) {
  vj::CAccesElement cl(pszNom, nPropriete);
  return vj::nEcrit(pst, cl);
}
// Index and property are both int, so only their order tells them apart: for index 2 and property
// 7 the call is (pszNom, 2, 7). Reversed, it would still compile and aim at index 7, property 2.
int nKLEEcritPropElemInd(vj::_STVJExtern* pst, const wchar_t* pszNom, int nIndice, int nPropriete) {
  vj::CAccesElement cl(pszNom, nIndice, nPropriete);
  return vj::nEcrit(pst, cl);
}
// With one more int than the form above, this selects the constructor for two indices. Index 2,
// then 3, on property 7 gives (pszNom, 2, 3, 7).
int nKLEEcritPropElemInd2(vj::_STVJExtern* pst, const wchar_t* pszNom, int nIndice1, int nIndice2, int nPropriete) {
  vj::CAccesElement cl(pszNom, nIndice1, nIndice2, nPropriete);
  return vj::nEcrit(pst, cl);
}
// Has as many arguments as the single index form, and it is the type of the second that selects
// the keyed constructor. As pszCle is typed as a wide pointer, even a null key stays a key and is
// not taken for index 0.
int nKLEEcritPropElemCle(vj::_STVJExtern* pst, const wchar_t* pszNom, const wchar_t* pszCle, int nPropriete) {
  vj::CAccesElement cl(pszNom, pszCle, nPropriete);
  return vj::nEcrit(pst, cl);
}
// The index precedes the sub-element's name because it belongs to the outer element. It is pszSous
// in third place that keeps this apart from the form with two indices.
int nKLEEcritPropSousElem(vj::_STVJExtern* pst, const wchar_t* pszNom, int nIndice, const wchar_t* pszSous,
                          int nPropriete) {
  vj::CAccesElement cl(pszNom, nIndice, pszSous, nPropriete);
  return vj::nEcrit(pst, cl);
}
// Carries two indices, one on each side of pszSous: the first for the outer element, the second
// for the sub-element. Both are int, so exchanging them would go unnoticed by the compiler.
int nKLEEcritPropSousElemInd(vj::_STVJExtern* pst, const wchar_t* pszNom, int nIndice, const wchar_t* pszSous,
                             int nIndiceSous, int nPropriete) {
  vj::CAccesElement cl(pszNom, nIndice, pszSous, nIndiceSous, nPropriete);
  return vj::nEcrit(pst, cl);
}
// Passes a null CAny, so the return value gives the status only and the host gets no value from
// this signature. nKLELitPropElemAny makes the same access with a CAny to fill.
int nKLELitPropElem(vj::_STVJExtern* pst, const wchar_t* pszNom, int nPropriete) {
  vj::CAccesElement cl(pszNom, nPropriete);
  return vj::nLit(pst, cl, nullptr);
}
int nKLELitPropElemInd(vj::_STVJExtern* pst, const wchar_t* pszNom, int nIndice, int nPropriete) {
  vj::CAccesElement cl(pszNom, nIndice, nPropriete);
  return vj::nLit(pst, cl, nullptr);
}
int nKLELitPropElemInd2(vj::_STVJExtern* pst, const wchar_t* pszNom, int nIndice1, int nIndice2, int nPropriete) {
  vj::CAccesElement cl(pszNom, nIndice1, nIndice2, nPropriete);
  return vj::nLit(pst, cl, nullptr);
}
// Builds the same target as nKLEEcritPropElemCle, so a key designates an element in the same way
// for reading and for writing. The constructor arguments of each read and write pair should stay
// alike.
int nKLELitPropElemCle(vj::_STVJExtern* pst, const wchar_t* pszNom, const wchar_t* pszCle, int nPropriete) {
  vj::CAccesElement cl(pszNom, pszCle, nPropriete);
  return vj::nLit(pst, cl, nullptr);
}
int nKLELitPropSousElem(vj::_STVJExtern* pst, const wchar_t* pszNom, int nIndice, const wchar_t* pszSous,
                        int nPropriete) {
  vj::CAccesElement cl(pszNom, nIndice, pszSous, nPropriete);
  return vj::nLit(pst, cl, nullptr);
}
int nKLELitPropSousElemInd(vj::_STVJExtern* pst, const wchar_t* pszNom, int nIndice, const wchar_t* pszSous,
                           int nIndiceSous, int nPropriete) {
  vj::CAccesElement cl(pszNom, nIndice, pszSous, nIndiceSous, nPropriete);
  return vj::nLit(pst, cl, nullptr);
}
// pclValeur is passed on unchecked. If the host gives null, the call becomes identical to
// nKLELitPropElem.
int nKLELitPropElemAny(vj::_STVJExtern* pst, const wchar_t* pszNom, int nPropriete, vj::CAny* pclValeur) {
  vj::CAccesElement cl(pszNom, nPropriete);
  return vj::nLit(pst, cl, pclValeur);
}
int nKLELitPropElemAnyInd(vj::_STVJExtern* pst, const wchar_t* pszNom, int nIndice, int nPropriete,
                          vj::CAny* pclValeur) {
  vj::CAccesElement cl(pszNom, nIndice, nPropriete);
  return vj::nLit(pst, cl, pclValeur);
}
int nKLELitPropElemAnyInd2(vj::_STVJExtern* pst, const wchar_t* pszNom, int nIndice1, int nIndice2, int nPropriete,
                           vj::CAny* pclValeur) {
  vj::CAccesElement cl(pszNom, nIndice1, nIndice2, nPropriete);
  return vj::nLit(pst, cl, pclValeur);
}

// The 8-bit forms: their texts converted from Windows-1252.
int nKLEEcritPropElemA(vj::_STVJExtern* pst, const char* pszNom, int nPropriete) {
  const std::wstring s = vj::s1252(pszNom);
  return nKLEEcritPropElem(pst, vj::pszOuNull(pszNom, s), nPropriete);
}
int nKLEEcritPropElemIndA(vj::_STVJExtern* pst, const char* pszNom, int nIndice, int nPropriete) {
  const std::wstring s = vj::s1252(pszNom);
  return nKLEEcritPropElemInd(pst, vj::pszOuNull(pszNom, s), nIndice, nPropriete);
}
int nKLEEcritPropElemInd2A(vj::_STVJExtern* pst, const char* pszNom, int nIndice1, int nIndice2, int nPropriete) {
  const std::wstring s = vj::s1252(pszNom);
  return nKLEEcritPropElemInd2(pst, vj::pszOuNull(pszNom, s), nIndice1, nIndice2, nPropriete);
}
// Name and key are converted into two strings and each keeps its own null. Sharing one string
// would make the first pointer invalid as soon as the second text was stored.
int nKLEEcritPropElemCleA(vj::_STVJExtern* pst, const char* pszNom, const char* pszCle, int nPropriete) {
  const std::wstring s = vj::s1252(pszNom);
  const std::wstring sCle = vj::s1252(pszCle);
  return nKLEEcritPropElemCle(pst, vj::pszOuNull(pszNom, s), vj::pszOuNull(pszCle, sCle), nPropriete);
}
int nKLEEcritPropSousElemA(vj::_STVJExtern* pst, const char* pszNom, int nIndice, const char* pszSous, int nPropriete) {
  const std::wstring s = vj::s1252(pszNom);
  const std::wstring sSous = vj::s1252(pszSous);
  return nKLEEcritPropSousElem(pst, vj::pszOuNull(pszNom, s), nIndice, vj::pszOuNull(pszSous, sSous), nPropriete);
}
// Only the two texts change form; the indices and the property go through in the order of the wide
// entry. The sub-element's name must be paired with sSous and not with s, since pszOuNull accepts
// any pointer with any string.
int nKLEEcritPropSousElemIndA(vj::_STVJExtern* pst, const char* pszNom, int nIndice, const char* pszSous,
                              int nIndiceSous, int nPropriete) {
  const std::wstring s = vj::s1252(pszNom);
  const std::wstring sSous = vj::s1252(pszSous);
  return nKLEEcritPropSousElemInd(pst, vj::pszOuNull(pszNom, s), nIndice, vj::pszOuNull(pszSous, sSous), nIndiceSous,
                                  nPropriete);
}
int nKLELitPropElemA(vj::_STVJExtern* pst, const char* pszNom, int nPropriete) {
  const std::wstring s = vj::s1252(pszNom);
  return nKLELitPropElem(pst, vj::pszOuNull(pszNom, s), nPropriete);
}
int nKLELitPropElemIndA(vj::_STVJExtern* pst, const char* pszNom, int nIndice, int nPropriete) {
  const std::wstring s = vj::s1252(pszNom);
  return nKLELitPropElemInd(pst, vj::pszOuNull(pszNom, s), nIndice, nPropriete);
}
int nKLELitPropElemInd2A(vj::_STVJExtern* pst, const char* pszNom, int nIndice1, int nIndice2, int nPropriete) {
  const std::wstring s = vj::s1252(pszNom);
  return nKLELitPropElemInd2(pst, vj::pszOuNull(pszNom, s), nIndice1, nIndice2, nPropriete);
}
// Same conversion as the writing form, so that a given 8-bit key yields the same wide key whether
// the property is read or written.
int nKLELitPropElemCleA(vj::_STVJExtern* pst, const char* pszNom, const char* pszCle, int nPropriete) {
  const std::wstring s = vj::s1252(pszNom);
  const std::wstring sCle = vj::s1252(pszCle);
  return nKLELitPropElemCle(pst, vj::pszOuNull(pszNom, s), vj::pszOuNull(pszCle, sCle), nPropriete);
}
int nKLELitPropSousElemA(vj::_STVJExtern* pst, const char* pszNom, int nIndice, const char* pszSous, int nPropriete) {
  const std::wstring s = vj::s1252(pszNom);
  const std::wstring sSous = vj::s1252(pszSous);
  return nKLELitPropSousElem(pst, vj::pszOuNull(pszNom, s), nIndice, vj::pszOuNull(pszSous, sSous), nPropriete);
}
int nKLELitPropSousElemIndA(vj::_STVJExtern* pst, const char* pszNom, int nIndice, const char* pszSous,
                            int nIndiceSous, int nPropriete) {
  const std::wstring s = vj::s1252(pszNom);
  const std::wstring sSous = vj::s1252(pszSous);
  return nKLELitPropSousElemInd(pst, vj::pszOuNull(pszNom, s), nIndice, vj::pszOuNull(pszSous, sSous), nIndiceSous,
                                nPropriete);
}
// The CAny is filled as for the wide entry: only the name is converted, and a text found in the
// value read is not brought back to 8 bits here.
int nKLELitPropElemAnyA(vj::_STVJExtern* pst, const char* pszNom, int nPropriete, vj::CAny* pclValeur) {
  const std::wstring s = vj::s1252(pszNom);
  return nKLELitPropElemAny(pst, vj::pszOuNull(pszNom, s), nPropriete, pclValeur);
}
int nKLELitPropElemAnyIndA(vj::_STVJExtern* pst, const char* pszNom, int nIndice, int nPropriete, vj::CAny* pclValeur) {
  const std::wstring s = vj::s1252(pszNom);
  return nKLELitPropElemAnyInd(pst, vj::pszOuNull(pszNom, s), nIndice, nPropriete, pclValeur);
}
int nKLELitPropElemAnyInd2A(vj::_STVJExtern* pst, const char* pszNom, int nIndice1, int nIndice2, int nPropriete,
                            vj::CAny* pclValeur) {
  const std::wstring s = vj::s1252(pszNom);
  return nKLELitPropElemAnyInd2(pst, vj::pszOuNull(pszNom, s), nIndice1, nIndice2, nPropriete, pclValeur);
}

// ---- Operations and faces of the machine.
int nKLEOperation(vj::_STVJExtern* pst, int nOperation, std::intptr_t a, std::intptr_t b) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEOperation(pst, nOperation, a, b) : vj::kKLE_REFUS;
}
// The type of what comes out is lost in void**, so the host must know which interface it asked for
// and cast to exactly that. On the refusal ppOut is not written; a host should set its pointer to
// null beforehand or test the status. The Get entries below share this contract.
int nKLEGetQBContext(vj::_STVJExtern* pst, void** ppOut) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEGetQBContext(pst, ppOut) : vj::kKLE_REFUS;
}
// Here the interface is typed, unlike in the reading entry. Nothing is added or released on
// piContexte at this level, so its lifetime is a matter between the host and the machine.
int nKLESetQBContext(vj::_STVJExtern* pst, vj::IQBContextExtended* piContexte) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLESetQBContext(pst, piContexte) : vj::kKLE_REFUS;
}
int nKLEGetVMData(vj::_STVJExtern* pst, void** ppOut) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEGetVMData(pst, ppOut) : vj::kKLE_REFUS;
}
int nKLEGetVM(vj::_STVJExtern* pst, void** ppOut) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEGetVM(pst, ppOut) : vj::kKLE_REFUS;
}
int nKLEGetLibShop(vj::_STVJExtern* pst, void** ppOut) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEGetLibShop(pst, ppOut) : vj::kKLE_REFUS;
}
int nKLEGetIEXE(vj::_STVJExtern* pst, void** ppOut) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEGetIEXE(pst, ppOut) : vj::kKLE_REFUS;
}
// The parent comes as an untyped handle and is not checked to be one here.
int nKLESetParent(vj::_STVJExtern* pst, void* hParent) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLESetParent(pst, hParent) : vj::kKLE_REFUS;
}

// ---- Callbacks.
int nKLESetCallback(vj::_STVJExtern* pst, vj::CCallbackAW::PFNW pfn, void* pUtilisateur) {
  // The cast to void* drops the function's signature, so the choice of s_W or s_A is the only
  // record left of which text form it expects. The last argument tells this setter from the module
  // one: false here, true in nKLESetCallbackModule.
  return gpclMainVM != nullptr
             ? gpclMainVM->nKLESetCallback(pst, vj::CCallbackAW::s_W(reinterpret_cast<void*>(pfn), pUtilisateur), false)
             : vj::kKLE_REFUS;
}
int nKLESetCallbackA(vj::_STVJExtern* pst, vj::CCallbackAW::PFNA pfn, void* pUtilisateur) {
  // s_A must go with a PFNA. Using s_W here would compile just as well, since both take a void*,
  // but would mark an 8-bit function as a wide one.
  return gpclMainVM != nullptr
             ? gpclMainVM->nKLESetCallback(pst, vj::CCallbackAW::s_A(reinterpret_cast<void*>(pfn), pUtilisateur), false)
             : vj::kKLE_REFUS;
}
// Same method as nKLESetCallback, with true as last argument. The four setters cover the four
// combinations: wide or 8-bit, each with false or true.
int nKLESetCallbackModule(vj::_STVJExtern* pst, vj::CCallbackAW::PFNW pfn, void* pUtilisateur) {
  return gpclMainVM != nullptr
             ? gpclMainVM->nKLESetCallback(pst, vj::CCallbackAW::s_W(reinterpret_cast<void*>(pfn), pUtilisateur), true)
             : vj::kKLE_REFUS;
}
int nKLESetCallbackModuleA(vj::_STVJExtern* pst, vj::CCallbackAW::PFNA pfn, void* pUtilisateur) {
  return gpclMainVM != nullptr
             ? gpclMainVM->nKLESetCallback(pst, vj::CCallbackAW::s_A(reinterpret_cast<void*>(pfn), pUtilisateur), true)
             : vj::kKLE_REFUS;
}
vj::CCallbackExterneElement* pKLESetCallbackElement(vj::_STVJExtern* pst, vj::CCallbackExterneElement* pclParent,
                                                     const wchar_t* pszNom, vj::CCallbackAW::PFNW pfn,
                                                     void* pUtilisateur) {
  // Null is the refusal for an entry that returns a pointer. Returning kKLE_REFUS is not possible
  // here: the constant 1 is not a pointer.
  if (gpclMainVM == nullptr) return nullptr;
  return gpclMainVM->pKLESetCallbackElement(pst, pclParent, pszNom,
                                            vj::CCallbackAW::s_W(reinterpret_cast<void*>(pfn), pUtilisateur));
}
// Calls the machine directly and not the wide entry, because that one would wrap the function with
// s_W. The name is converted here, but the callback must stay marked as 8-bit, so the two matters
// are handled apart.
vj::CCallbackExterneElement* pKLESetCallbackElementA(vj::_STVJExtern* pst, vj::CCallbackExterneElement* pclParent,
                                                      const char* pszNom, vj::CCallbackAW::PFNA pfn,
                                                      void* pUtilisateur) {
  if (gpclMainVM == nullptr) return nullptr;
  const std::wstring s = vj::s1252(pszNom);
  // The name points into s, which is destroyed on return. A machine that keeps the element's name
  // must hold a copy of it.
  return gpclMainVM->pKLESetCallbackElement(pst, pclParent, vj::pszOuNull(pszNom, s),
                                            vj::CCallbackAW::s_A(reinterpret_cast<void*>(pfn), pUtilisateur));
}
// The wide and 8-bit forms take the same PFN type, so the compiler cannot catch a host that
// registers its function through the wrong one. The entry called is what decides between s_W and
// s_A.
int nKLESetPECallback(vj::_STVJExtern* pst, vj::STCallbackPilotage::PFN pfn, void* pUtilisateur) {
  return gpclMainVM != nullptr
             ? gpclMainVM->nKLESetPECallback(pst, vj::CCallbackAW::s_W(reinterpret_cast<void*>(pfn), pUtilisateur))
             : vj::kKLE_REFUS;
}
int nKLESetPECallbackA(vj::_STVJExtern* pst, vj::STCallbackPilotage::PFN pfn, void* pUtilisateur) {
  return gpclMainVM != nullptr
             ? gpclMainVM->nKLESetPECallback(pst, vj::CCallbackAW::s_A(reinterpret_cast<void*>(pfn), pUtilisateur))
             : vj::kKLE_REFUS;
}
// pfn is already a void*, so no cast is needed and none of its signature is checked, even at the
// host's call.
int nKLESetCompatible(vj::_STVJExtern* pst, void* pfn, void* pUtilisateur) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLESetCompatible(pst, vj::CCallbackAW::s_W(pfn, pUtilisateur))
                               : vj::kKLE_REFUS;
}
int nKLESetCompatibleA(vj::_STVJExtern* pst, void* pfn, void* pUtilisateur) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLESetCompatible(pst, vj::CCallbackAW::s_A(pfn, pUtilisateur))
                               : vj::kKLE_REFUS;
}

// ---- Element contexts and host threads.
vj::CVM* pKLEGetContexteElement(vj::_STVJExtern* pst) {
  // Null here means at least that there is no main machine, so a host must test the pointer before
  // using it as a context. The four wide context entries answer in the same way.
  return gpclMainVM != nullptr ? gpclMainVM->pKLEGetContexteElement(pst) : nullptr;
}
vj::CVM* pKLEChercheContexteElement(vj::_STVJExtern* pst, vj::CVM* pclVM, const wchar_t* pszNom) {
  return gpclMainVM != nullptr ? gpclMainVM->pKLEChercheContexteElement(pst, pclVM, pszNom) : nullptr;
}
// Can join the wide entry, unlike pKLESetCallbackElementA, since no callback has to keep its 8-bit
// mark. A null name stays null.
vj::CVM* pKLEChercheContexteElementA(vj::_STVJExtern* pst, vj::CVM* pclVM, const char* pszNom) {
  const std::wstring s = vj::s1252(pszNom);
  return pKLEChercheContexteElement(pst, pclVM, vj::pszOuNull(pszNom, s));
}
// Gives back a CVM* just as pKLERestaureContexteElement takes one, so a host can hold on to the
// pointer returned here and hand it over later. Nothing is remembered between the two calls on
// this side.
vj::CVM* pKLEModifieContexteElement(vj::_STVJExtern* pst, vj::CVM* pclVM) {
  return gpclMainVM != nullptr ? gpclMainVM->pKLEModifieContexteElement(pst, pclVM) : nullptr;
}
vj::CVM* pKLERestaureContexteElement(vj::_STVJExtern* pst, vj::CVM* pclVM) {
  return gpclMainVM != nullptr ? gpclMainVM->pKLERestaureContexteElement(pst, pclVM) : nullptr;
}
// The three thread entries below are fixed or open forms of this one, which alone tests for the
// machine. The sign and parity of nOperation carry meaning, so the number must not be normalised
// on the way.
int nKLEOPMT(vj::_STVJExtern* pst, int nOperation) {
  return gpclMainVM != nullptr ? gpclMainVM->nKLEOPMT(pst, nOperation) : vj::kKLE_REFUS;
}
// The host thread's context by name: set up (an odd operation), ended (a
// negative one), or any operation of nKLEOPMT.
int nKLEInitContexteThread(vj::_STVJExtern* pst) { return nKLEOPMT(pst, 1); }
// Equivalent to nKLEOperationThread(pst, -1). Note that -1 is odd as well as negative, so the sign
// has to be looked at before the parity for it to count as an end.
int nKLETermContexteThread(vj::_STVJExtern* pst) { return nKLEOPMT(pst, -1); }
int nKLEOperationThread(vj::_STVJExtern* pst, int nOperation) { return nKLEOPMT(pst, nOperation); }

}  // namespace vj::exports
