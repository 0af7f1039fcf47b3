// The host side of the machine's host entry points: a program (or a library,
// such as the Java bridge) that holds an opened handle of the machine library
// finds its entry points by name once (bInitVM) and calls them through these
// wrappers. Each library that carries this source has its own table.
//
// Every wrapper answers 0, false or nothing when the entry it needs was not
// bound (before bInitVM, or a library that does not export it); boolean
// results come back from the entry's 8-bit answer. The table is written once
// by bInitVM, before any wrapper runs, and only read afterwards.
#pragma once

#include <cstdint>

#include "util/platform/VJTypes.h"

namespace vj {

class CSimpleBuffer;
class IXStream;
struct STLigneCommandeW;

// Binds the table from the library's exports, in its row order; true.
bool bInitVM(void* hDLL);
// The library shop and the locale information (parameters 1007, 1040).
void* piGetILibShop();
void* piGetIInfoLocale();
bool bCheminDLL(const wchar_t* pszRepertoire);
// The component directory, then the library shop; null when refused.
void* piInitDLL(const wchar_t* pszRepertoire);
bool bListeDLL(const CSimpleBuffer* pclListe, const wchar_t* pszRepertoire);
bool bListeVJL(const CSimpleBuffer* pclListe, const wchar_t* pszChemin);
bool bDonneVJL(const wchar_t* pszChemin, i64 nOffset);
bool bDonneVJLStream(IXStream* piFlux);
void DonneRepQB(const wchar_t* pszRepertoire);
void DonneRepTKX(const wchar_t* pszRepertoire, const wchar_t* pszRepertoireDroit);
void DonneFinInit(void (*pfn)(void*, u32, u32), void* pValeur);
void InitGoRequete(void* p);
bool bRunTest(signed char nMode, const wchar_t* pszChemin);
// The command-line entry when the library exports it, else the line entry
// with the record's line.
bool bRunExec(signed char nMode, const wchar_t* pszNom, const STLigneCommandeW* pstLigne, int* pnCodeSortie);
bool bRunService(const wchar_t* pszChemin, const STLigneCommandeW* pstLigne, void (*pfn)(signed char));
bool bTermService();
std::intptr_t SetModeExecution(int n);
std::intptr_t dwGetInformationVM(int nCode);
std::intptr_t SetVersionActive(int nVersion);
std::intptr_t SetInfoLDAP(const wchar_t* pszTexte);
std::intptr_t SetLogger(void* piLogger);
std::intptr_t DonneHistoConnexion(signed char bHistorique);
// "key1\key2" to parameter 1009.
bool bInitRegistre(const wchar_t* pszCle1, const wchar_t* pszCle2);
// Parameter 1012 (the machine's end) when bound; then, with bDecharge, the
// library handle is closed. Nothing without a bound handle.
void TermVM(signed char bDecharge);

// The number of a host parameter of the table above.
namespace paramvm {
inline constexpr int kLIBSHOP = 1007;
inline constexpr int kREGISTRE = 1009;
inline constexpr int kFIN = 1012;
inline constexpr int kVJL_FLUX = 1013;
inline constexpr int kINFORMATION = 1014;
inline constexpr int kMODE_EXECUTION = 1021;
inline constexpr int kVERSION_ACTIVE = 1028;
inline constexpr int kINFO_LDAP = 1029;
inline constexpr int kHISTO_CONNEXION = 1030;
inline constexpr int kLOGGER = 1031;
inline constexpr int kINFO_LOCALE = 1040;
}  // namespace paramvm

}  // namespace vj
