// CPlanDeclaration: what the declaration of a treatment's locals makes at
// every call, worked out once at its first call and replayed by the next
// ones as one block: the layout of the frame's variable block (sizes and
// offsets, checked once), the image of its name tables, and for each local
// the kind of declaration it takes with what that kind reads of the
// description. A call that passes no more parameters than declared replays
// it; untyped parameters (their values size the zone at each call) leave a
// treatment without plan.
//
// Made by s_pclCree from the treatment's descriptions, then read only: the
// treatment owns it and shares it between every frame of every thread; it
// goes when the descriptions go.
#pragma once

#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CCodeTraitement;
struct CDescVariable;

// The layout of a variable block (CGestVar): counts, sizes and offsets of
// each table inside the one allocation.
struct STDispositionBloc {
  int nNbVariable = 0;
  int nNbParametre = 0;
  int nNbSection = 0;
  u32 nTailleZone = 0;
  u32 nDebutZone = 0;
  u64 nOffVariable = 0, nOffFlags = 0, nOffRecu = 0, nOffNonPasse = 0, nOffNom = 0, nOffCle = 0, nOffObjet = 0,
      nOffSection = 0, nTaille = 0;
};

class CPlanDeclaration {
 public:
  // How a local is declared.
  enum EGenre : u8 {
    GENRE_PARENT = 0,     // undescribed: the parent frame's variable
    GENRE_LOCALE = 1,     // a local at its packed place, without a mutex of its own
    GENRE_PARAMETRE = 2,  // a typed number parameter: a passed number is copied in
    GENRE_GENERAL = 3,    // the manager's general declaration
    GENRE_CHAINE = 4      // a dynamic string parameter at its packed place: a passed string of its type is taken in
  };
  struct STEntree {
    const CDescVariable* pclDesc = nullptr;
    u8 eGenre = GENRE_GENERAL;
    bool bSpecial = false;      // LOCALE, CHAINE: the special variable form
    bool bInitMemoire = false;  // LOCALE: its memory is initialised
    i32 nParametre = -1;        // the parameter number, -1 for a local
    i64 nOffsetParametre = -1;  // PARAMETRE: its value's place in the packed part, -1 at the zone's cursor
    u16 wDeclare = 0;           // PARAMETRE, CHAINE: the declared base type (null flag off)
    u8 nTaille = 0;             // PARAMETRE: the bytes of its value
  };
  // One variable's step in the declaration of a frame kept declared by the
  // plan (CGestVar::bRepriseDeclaration), worked out once: the parameters
  // first (nGetNbParametreRepris of them), then the locals.
  struct STReprise {
    u32 nVariable = 0;   // the variable's number (its object the block's nVariable-th)
    u32 nParametre = 0;  // PARAMETRE, CHAINE: its number
    u32 nOffset = 0;     // PARAMETRE, CHAINE: its value's place in the zone
    i64 nPlace = 0;      // PARAMETRE, CHAINE: its slot's place in bytes from the top slot's (below it)
    u16 wDeclare = 0;    // PARAMETRE, CHAINE: the declared base type
    u8 nTaille = 0;      // PARAMETRE: the bytes of its value
    bool bChaine = false;  // a dynamic string parameter (GENRE_CHAINE): its passed block is taken in
  };
  // Words of the zone that declaration zeroes: the locals' values, by runs
  // of at most kMOTS_ZERO_MAX words.
  static constexpr u32 kMOTS_ZERO_MAX = 8;
  struct STZeroReprise {
    u32 nOffset = 0;  // a multiple of 8
    u32 nMots = 0;
  };

  // The plan of the treatment's locals, or null when its declaration has
  // to be worked out at each call (an untyped parameter) or its sizes do
  // not hold (the general path then reports the damaged code).
  static CPlanDeclaration* s_pclCree(const CCodeTraitement& clTraitement);

  const STDispositionBloc& stGetDisposition() const { return m_stDisposition; }
  const std::vector<STEntree>& tabGetEntree() const { return m_tabEntree; }
  // The names then the standard forms of the locals (2 x nNbVariable; null
  // for those their declaration names itself).
  const wchar_t* const* ppszGetNoms() const { return m_tabNom.data(); }
  // Whether every local is a plain local (no memory initialisation) or a
  // typed number parameter at its packed place, without mutexes: a call
  // that passes each parameter a number its declared type takes as it
  // stands declares them with no test beyond the slots' types
  // (bDeclarePlan).
  bool bDirect() const { return m_bDirect; }
  // The parameters such a call passes at least (the highest one's number
  // plus one).
  int nGetNbParametreDirect() const { return m_nNbParametreDirect; }
  // Whether the variable objects a direct declaration makes may outlive
  // the call in the frame's block, for the frame's next call to take back
  // (CGestVar): each of a type whose end does nothing, or a dynamic string
  // whose end gives its block back (the kept end gives it back), and that holds no extra information (no description is
  // kept alive by them).
  bool bObjetsGardables() const { return m_bObjetsGardables; }
  // Whether such a declaration makes dynamic strings (string parameters or
  // locals), whose blocks the end that keeps the objects gives back.
  bool bChaines() const { return m_bChaines; }

  // A number no other plan of the process has had: objects kept for a plan
  // are taken back only by a declaration by that same plan.
  u64 nGetSerie() const { return m_nSerie; }
  // The parameter count of the calls a frame kept declared by this plan
  // serves at once (CGestVar::bRepriseDeclaration): a treatment whose
  // objects may be kept, each of whose parameters one variable receives,
  // without optional parameters (the count is then its only one) nor
  // globals, whose declaration the plan makes whole (its dynamic strings,
  // parameters or locals, included: a string parameter takes its passed
  // block as the direct road does, a string local's place is zeroed with
  // the locals' values); -1 when none does.
  // A plan that makes dynamic strings answers -1 here and the count in
  // nGetNbParametreReprisChaines (its declaration out of line); any other
  // answers -1 there.
  int nGetNbParametreRepris() const { return m_nNbParametreRepris; }
  int nGetNbParametreReprisChaines() const { return m_nNbParametreReprisChaines; }
  // That declaration's steps (nGetNbParametreRepris or
  // nGetNbParametreReprisChaines parameters, then the
  // locals: one per variable), when it serves.
  const STReprise* pstGetReprise() const { return m_tabReprise.data(); }
  const std::vector<STZeroReprise>& tabGetZeroReprise() const { return m_tabZeroReprise; }
  // No local (a number past the 16 bits by which an instruction names one).
  static constexpr u32 kSANS_LOCALE_ENTIER4 = 0x10000;
  // Of that declaration's parameters, the first whose declared type is the
  // I4 itself, its type word 8 alone (a 4-byte integer that the run loop
  // reads in place, whose general push pushes what PushVarLocI4 pushes):
  // its variable's number, kSANS_LOCALE_ENTIER4 when none is; and its
  // value's place in the zone.
  u32 nGetLocaleEntier4Reprise() const { return m_nLocaleEntier4Reprise; }
  u32 nGetOffsetEntier4Reprise() const { return m_nOffsetEntier4Reprise; }

 private:
  bool m_bDirect = false;
  bool m_bObjetsGardables = false;
  bool m_bChaines = false;
  u64 m_nSerie = 0;
  int m_nNbParametreDirect = 0;
  int m_nNbParametreRepris = -1;
  int m_nNbParametreReprisChaines = -1;
  u32 m_nLocaleEntier4Reprise = kSANS_LOCALE_ENTIER4;
  u32 m_nOffsetEntier4Reprise = 0;
  STDispositionBloc m_stDisposition;
  std::vector<STEntree> m_tabEntree;
  std::vector<STReprise> m_tabReprise;
  std::vector<STZeroReprise> m_tabZeroReprise;
  std::vector<const wchar_t*> m_tabNom;
};

}  // namespace vj
