// CSLevel: a slot of the machine's value stack. Every operand, argument and
// result travels in one.
//
// Layout: a 40-byte value area, the type descriptor (CTypeCommun: the type
// word with its null flag, and the extra information), the owner flag (1
// when the value area may hold something that ending the slot must
// release). The value area holds the value in place (numbers, dates and
// times as text, the character and a zero) or a pointer to what is shared:
//   word 0 (offset 0)        the value, or the pointer (8 bytes on this build)
//   word 1 (kOFFSET_MOT1)    a count or a second pointer after a pointer (the
//                            class manipulator of 37, the count of 83, 139,
//                            140, 146; for a null 0x1024, 1 when a structure
//                            existed without data); for 81, the zero after
//                            the character is the second 32-bit word.
// What each type keeps, and what ending (Purge) and copying (Copie) do, is
// the table of VMstack.cpp. Objects held elsewhere than in this layer are
// reached through the value services (CServicesValeur.h).
//
// A slot belongs to one machine and one thread. Moves (Take) change no
// count; copies add what the copy shares.
#pragma once

#include <cstring>

#include "util/platform/VJTypes.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

class CAny;
class CObjetMultiValeur;
class CSLevel;
class CVM;
class CXError;
struct STTabAny;

// A wanted type of a multi-type slot and the slot found for it.
struct STChercheMultiType {
  u16 wType = 0;
  CSLevel* pclTrouve = nullptr;
};

class CSLevel {
 public:
  static constexpr int kTAILLE_VALEUR = 40;
  static constexpr int kOFFSET_MOT1 = 8;    // after a pointer
  static constexpr u16 kTYPE_OBJET = CTypeCommun::kTYPE_OBJET;
  static constexpr u16 kTYPE_MULTI_VALEUR = 139;
  static constexpr u16 kTYPE_MULTI_TYPE = 140;
  static constexpr u16 kTYPE_PARAMETRES = 146;
  static constexpr u16 kTYPE_TABLEAU_ANY = 83;

  // An empty slot: type 0, owner 0, value area zero.
  CSLevel() noexcept { std::memset(m_abyValeur, 0, sizeof m_abyValeur); }
  CSLevel(const CSLevel&) = delete;
  CSLevel& operator=(const CSLevel&) = delete;
  // Releases nothing: a slot is ended explicitly (Purge) by its owner; the
  // descriptor alone gives back what it links.
  ~CSLevel() = default;

  // The static empty slot.
  static const CSLevel NiveauEMPTY;

  // ---- Fields.
  unsigned char* pbyGetValeur() noexcept { return m_abyValeur; }
  const unsigned char* pbyGetValeur() const noexcept { return m_abyValeur; }
  CTypeCommun& clGetType() noexcept { return m_clType; }
  const CTypeCommun& clGetType() const noexcept { return m_clType; }
  u16 wGetType() const noexcept { return m_clType.wGetType(); }
  u16 wGetTypeMasque() const noexcept { return m_clType.wGetTypeMasque(); }
  bool bProprietaire() const noexcept { return m_bProprietaire != 0; }
  void SetProprietaire(bool b) noexcept { m_bProprietaire = b ? 1 : 0; }

  // The value area read / written as T at an offset.
  template <typename T>
  T Lit(int nOffset = 0) const noexcept {
    T v;
    std::memcpy(&v, m_abyValeur + nOffset, sizeof v);
    return v;
  }
  template <typename T>
  void Ecrit(T v, int nOffset = 0) noexcept {
    std::memcpy(m_abyValeur + nOffset, &v, sizeof v);
  }
  void* pGetPointeur() const noexcept { return Lit<void*>(0); }
  void SetPointeur(const void* p) noexcept { Ecrit<const void*>(p, 0); }
  int nGetCompte() const noexcept { return Lit<int>(kOFFSET_MOT1); }

  // Makes the slot type wType (extra 0), owner flag as given, without
  // ending what it held. REQUIRES: the slot holds nothing to release.
  void SetTypeSimple(u16 wType, bool bProprietaire) noexcept {
    m_clType.Init();
    m_clType.SetType(wType);
    m_bProprietaire = bProprietaire ? 1 : 0;
  }
  // Empties the slot without releasing anything (its content was moved).
  void __Vide() noexcept {
    m_clType.__Oublie();
    m_bProprietaire = 0;
  }

  // ---- Ending, copying, moving.
  // Ends the value by its type. The owner flag is not tested and the type
  // word not cleared: the caller resets or overwrites the slot.
  void Purge(CVM* pclVM);
  // Ends each slot of the array of word 0 (count in word 1) and frees it.
  void PurgeValeurMultiple(CVM* pclVM);
  // Purge, then the slot becomes empty (type 0, owner 0).
  void PurgeEtVide(CVM* pclVM) {
    Purge(pclVM);
    m_clType.Init();
    m_bProprietaire = 0;
  }
  // The value area, the descriptor (shared) and the owner flag, then what
  // the copy needs by the source's type. REQUIRES: this slot holds nothing
  // to release.
  void Copie(const CSLevel* pclSource);
  // Moves another slot into this one; the source holds nothing afterwards.
  // No count changes. A slot taken into itself is left as it is.
  void Take(CSLevel* pclSource) noexcept;

  // ---- Slots of several values.
  // Type 83: a new array of dynamic values copied from the table.
  void CopieTableauValeur(const STTabAny& tab);
  // Type 139 / 140, owner 1, a new array of n empty slots.
  void PrepareRetourMultiple(int n);
  void PrepareRetourMultiType(int n);
  // Type 140 filled from n dynamic values (bConvertTypeANY each). On a
  // failure the slots filled so far stay (the count says how many) and the
  // result is false.
  bool EmpileMultiType(const CAny* tabValeurs, int n, CXError* pclErreur);
  // Type 139 taking the object's slots (left empty) / copying another 139.
  void CopieValeurMultiple(CObjetMultiValeur* pclObjet);
  void CopieValeurMultiple(const CSLevel* pclSource);
  // Multi-type selection: the index of the first slot of a type (24 and 128
  // match, 25 and 129 match, others by CTypeCommun::s_bIdentique), else the
  // default.
  static int __s_nGetIndiceValeurMultiType(const CSLevel* tabNiveaux, int n, u16 wType, int nDefaut);
  // The first slot of the type in a 140 slot, else its first slot.
  static const CSLevel& s_clGetValeurMultiTypeParType(const CSLevel& clNiveau, u16 wType);
  // The slot for the first wanted type found in order of the list (the
  // first wanted type returns at once), else the first slot.
  const CSLevel* GetValeurMultiType(STChercheMultiType* tabCherche, int nCherche) const;
  // A 140 slot keeps its first value / its value of the wanted type (the
  // first when none matches); the others are ended and the array freed.
  void EmpileValeurMultiType(CVM* pclVM);
  void EmpileValeurMultiTypeParType(const CTypeCommun& clType, CVM* pclVM);
  // Prepares the slot for an assignment to a date or time: an object pushes
  // its value; a 140 slot keeps its 26, else its date (24, 128), else its
  // time (25, 129), else its first value.
  bool bPrepareAffectationDateHeure(CVM* pclVM, CXError* pclErreur);

  // ---- Dynamic values.
  // Fills the slot from a dynamic value: none gives EMPTY; a table (83) a
  // deep copy; an empty value a null integer (0x0108); a value whose kind
  // keeps the slot's native form gives that value (the null flag kept).
  // Other kinds are filled by the slot-filling table that completes this
  // one; here they fail with the slot left empty.
  bool bConvertTypeANY(const CAny* pclValeur, CXError* pclErreur);
  // The slot's value as a dynamic value (an object pushes its value first),
  // for the types whose native form a dynamic value keeps; false otherwise.
  bool bGetValeurAny(CAny& clValeur, CVM* pclVM, CXError* pclErreur) const;

 private:
  // The array of slots of word 0 (count in word 1).
  CSLevel* __pclTableau() const noexcept { return static_cast<CSLevel*>(pGetPointeur()); }
  void __PrepareTableau(u16 wType, int n);

  alignas(8) unsigned char m_abyValeur[kTAILLE_VALEUR];
  CTypeCommun m_clType;
  u8 m_bProprietaire = 0;
};

// CObjetMultiValeur: a counted object holding several values (the values of
// a multiple return handed out as one object).
class CObjetMultiValeur {
 public:
  CObjetMultiValeur() = default;
  CObjetMultiValeur(const CObjetMultiValeur&) = delete;
  CObjetMultiValeur& operator=(const CObjetMultiValeur&) = delete;
  ~CObjetMultiValeur();

  void vAddRef() noexcept;
  void vRelease() noexcept;
  // A new array of n slots taken from the given slots (left empty).
  void RecupereValeur(CSLevel* tabNiveaux, int n);
  CSLevel* pclGetNiveaux() noexcept { return m_tabNiveaux; }
  int nGetNbNiveaux() const noexcept { return m_nNiveaux; }
  // Hands the slots over (the object keeps none).
  CSLevel* pclDonneNiveaux(int& n) noexcept;

 private:
  i32 m_nRef = 1;
  CSLevel* m_tabNiveaux = nullptr;
  int m_nNiveaux = 0;
};

}  // namespace vj
