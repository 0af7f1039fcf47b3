// The euro and the national currencies it replaced, with their irrevocably
// fixed conversion rates, and the conversions of currency amounts through
// the euro.
//
// CTauxDeChange is the table: one rate and one short name per currency
// number. A rate is the number of units of the currency for one euro, fixed
// point with 6 decimals (1000000 = 1); 0 means no fixed rate. Currency
// numbers are indexes into the table; kDEVISE_DEFAUT stands for one of the
// two default currencies (chosen by a flag argument) and kDEVISE_AUCUNE for
// none (also what a failed name lookup gives).
//
// One table is shared by the whole process (OBJ_pclGetTauxDeChange, exported
// by vj210vm for the other components, which reach it with pRecupTaux). It is
// built on first use and emptied by EURO_Term when the library ends; building
// and emptying are serialised. Users change rates and names with bChange and
// set the default currencies through the fields; they do so before several
// threads read the table, which holds no lock of its own.
#pragma once

#include "util/platform/VJTypes.h"
#include "util/values/CMoney.h"

namespace vj {

class CTauxDeChange {
 public:
  static constexpr u16 kDEVISE_DEFAUT = 0xFFFF;
  static constexpr u16 kDEVISE_AUCUNE = 0xFFFE;
  static constexpr u32 kTAUX_ERREUR = 0xFFFFFFFE;  // dwGetTaux of an unknown currency
  static constexpr u32 kTAUX_UNITE = 1000000;      // the euro's rate
  static constexpr int kLONGUEUR_NOM = 8;          // characters of a name row, terminator included
  static constexpr u16 kNOMBRE_DEVISES = 36;       // currencies of the built-in table
  static constexpr unsigned kMESSAGE_DEVISE_LIBRE = 3389;  // the localised name of a free slot

  constexpr CTauxDeChange() = default;
  ~CTauxDeChange() {}  // the arrays are released by Term

  // Builds the built-in table (a previous one is released first); the free
  // slots 16 to 25 are named from message 3389. -1 when memory runs out
  // (the table is then empty), else 0.
  int nInit();
  // Releases both arrays; the table becomes empty.
  void Term();

  u16 wGetNombreDeDevise() const { return m_wNombre; }
  // True for kDEVISE_DEFAUT and for a number below the count.
  bool bDeviseEstValide(unsigned short nDevise) const;
  // The rate; kDEVISE_DEFAUT is first replaced by a default currency (flag
  // set: the first, clear: the second). kTAUX_ERREUR when the table is empty,
  // the number is kDEVISE_AUCUNE or not below the count.
  u32 dwGetTaux(unsigned short nDevise, signed char bPremiere) const;
  // The name, with the same replacement; null when the table is empty, the
  // empty text when the number is not below the count.
  const wchar_t* pszGetNom(unsigned short nDevise, signed char bPremiere) const;
  // The first number whose name equals the text without regard to case;
  // kDEVISE_AUCUNE when none does, the table is empty or the text is null.
  u16 wNomVersNumero(const wchar_t* pszNom) const;
  // Sets a currency's rate and name (at most 7 characters kept; null keeps
  // the name). False, with nothing changed, for a number not below the count.
  bool bChange(unsigned short nDevise, unsigned int nTaux, const wchar_t* pszNom);
  // True when the table is empty or the euro's rate is exactly kTAUX_UNITE.
  bool bIsValid() const;

  // In the order users see them.
  u32* m_pdwTaux = nullptr;                 // one rate per currency
  wchar_t (*m_pszNoms)[kLONGUEUR_NOM] = nullptr;  // one name row per currency
  u16 m_wNombre = 0;                        // currencies; 0 = empty table
  u16 m_wDeviseDefaut1 = 0;                 // what kDEVISE_DEFAUT means with the flag set
  u16 m_wDeviseDefaut2 = 0;                 // ... and with it clear

 private:
  u16 __wDevise(unsigned short nDevise, signed char bPremiere) const;
};

// The process-wide table: built on first call (the euro then named "€").
VJ_EXPORT CTauxDeChange* OBJ_pclGetTauxDeChange();
// Builds the process-wide table again (the euro named "€").
void EURO_InitTauxDeChange();
// Empties the process-wide table; the library's TermLibrary calls it.
void EURO_Term();
// The process-wide table of another loaded component (a dlopen handle); null
// when the module has no OBJ_pclGetTauxDeChange or the handle is null.
CTauxDeChange* pRecupTaux(void* hModule);

// Conversions of amounts, each writing its result and returning whether the
// currency arithmetic succeeded (a rate of 0 fails). Rounding is that of the
// currency division and multiplication.
// Amount in a currency of that rate -> euros.
bool bVersEuro_MONETAIRE(const CMoney& stMontant, CMoney* pstResultat, unsigned int nTaux);
// Euros -> the currency of that rate.
bool bVersDevise_MONETAIRE(const CMoney& stMontant, CMoney* pstResultat, unsigned int nTaux);
// From one currency to another through the euro (equal rates copy).
bool bChangeDevise_MONETAIRE(const CMoney& stMontant, CMoney* pstResultat, unsigned int nTauxDe,
                             unsigned int nTauxVers);

}  // namespace vj
