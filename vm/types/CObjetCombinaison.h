// Combination values: sets of options, and the handle through which the
// machine reads and changes them with copy on write.
//
// CObjetCombinaison: a reference count (starts at 1, always atomic) and the
// options held, sorted by their addresses, without duplicates: a set of
// option pointers, not a bit field, without an upper bound. Options of
// several combination types may be held together; each held option holds
// one reference on its combination type. Typed memory and stack slots of
// type 136 hold a pointer to one (null for the empty value); a dynamic
// value of type 136 holds one through its IObjetMachine face (s_pclDepuisAny,
// s_SetAny). An object without options is the empty value too.
//
// CManipuleCombinaison: one reference on a value (null: the empty value). A
// value whose count is 2 or more is shared: the handle changes a private
// copy of it instead.
//
// Adding an option with a type checks it against the options held by that
// type's exclusions (1191 and nothing added on a refusal); without a type
// nothing is checked.
#pragma once

#include <atomic>

#include "include/IObjetBase.h"
#include "util/any/CAnyKinds.h"
#include "util/containers/CTTableau.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CCombinaisonExecCommun;
class COptionCombinaisonExec;
class CSLevel;
class CXError;

class CObjetCombinaison final : public IObjetBase, public IObjetMachine {
 public:
  static constexpr int kFAMILLE = 17;
  static constexpr u16 kTYPE = 136;

  // Count 1; holds the option when one is given.
  explicit CObjetCombinaison(COptionCombinaisonExec* pclOption = nullptr);
  CObjetCombinaison(const CObjetCombinaison&) = delete;
  CObjetCombinaison& operator=(const CObjetCombinaison&) = delete;

  int vAddRef() override;
  int vRelease() override;
  unsigned int AddRef() override { return static_cast<unsigned int>(vAddRef()); }
  unsigned int Release() override { return static_cast<unsigned int>(vRelease()); }
  int veGetFamille() override { return kFAMILLE; }
  // Two or more references.
  bool bPartage() const noexcept { return m_nRef.load(std::memory_order_acquire) >= 2; }

  int nGetNbOption() const noexcept { return m_tabOption.nGetNbElement(); }
  COptionCombinaisonExec* pclGetOption(int i) const noexcept { return m_tabOption[i]; }
  bool bContient(const COptionCombinaisonExec* pclOption) const noexcept;

  // Inserts an option at its place (nothing when held already).
  bool bAjouteOption(COptionCombinaisonExec* pclOption, const CCombinaisonExecCommun* pclType, CXError* pclErreur);
  // Adds another value's options in order; false at the first refused.
  bool bAjouteOption(const CObjetCombinaison& autre, const CCombinaisonExecCommun* pclType, CXError* pclErreur);
  // Removes every option of the other value that this one holds.
  void SupprimeOption(const CObjetCombinaison& autre);
  // REQUIRES: 0 <= i < nGetNbOption().
  void SupprimeOption(int i);
  // Whether this value holds every option of the other (true for an empty
  // other).
  bool bOptionActive(const CObjetCombinaison& autre) const;
  // Appends every option of the source but the one at nSaute (-1: none).
  // REQUIRES: this value is empty, or every option of the source sorts
  // after those it holds.
  void CopieDirecte(const CObjetCombinaison& source, int nSaute);

  // ---- Typed memory (8 bytes) and dynamic values of type 136.
  static CObjetCombinaison* s_pclLitMemoire(const unsigned char* pby) noexcept;
  static void s_EcritMemoire(unsigned char* pby, const CObjetCombinaison* pcl) noexcept;
  // The value a dynamic value of type 136 holds (no reference); null for
  // another type or none.
  static CObjetCombinaison* s_pclDepuisAny(const CAny& clValeur) noexcept;
  // The dynamic value becomes type 136 holding the value (one more
  // reference; none for null), flags clear.
  static void s_SetAny(CAny& clValeur, CObjetCombinaison* pcl);

 private:
  ~CObjetCombinaison();
  // The first position whose option does not sort before this one.
  int __nPosition(const COptionCombinaisonExec* pclOption) const noexcept;
  void __Insere(COptionCombinaisonExec* pclOption, int i);

  std::atomic<i32> m_nRef{1};
  CTTableau<COptionCombinaisonExec*> m_tabOption{20, 30};
};

class CManipuleCombinaison {
 public:
  CManipuleCombinaison() = default;
  // Takes the reference given over.
  explicit CManipuleCombinaison(CObjetCombinaison* pcl) noexcept : m_pcl(pcl) {}
  // Shares the other's value.
  CManipuleCombinaison(const CManipuleCombinaison& autre) noexcept;
  CManipuleCombinaison& operator=(const CManipuleCombinaison& autre) noexcept;
  CManipuleCombinaison(CManipuleCombinaison&& autre) noexcept : m_pcl(autre.m_pcl) { autre.m_pcl = nullptr; }
  CManipuleCombinaison& operator=(CManipuleCombinaison&& autre) noexcept;
  ~CManipuleCombinaison() { Vide(); }

  CObjetCombinaison* pclGet() const noexcept { return m_pcl; }
  // Gives the reference up: the handle becomes null.
  CObjetCombinaison* pclDonne() noexcept {
    CObjetCombinaison* p = m_pcl;
    m_pcl = nullptr;
    return p;
  }
  // Takes a reference over, releasing the value held.
  void Prend(CObjetCombinaison* pcl) noexcept;
  void Vide() noexcept { Prend(nullptr); }
  // Null or without options.
  bool bVide() const noexcept;

  // False when either side is empty; else whether this holds every option
  // of the other.
  bool bOptionActive(const CManipuleCombinaison& autre) const;
  static bool s_bEgalite(const CManipuleCombinaison& a, const CManipuleCombinaison& b);
  // Union with the source's options (checked by the type when one is
  // given); may take the source's value over, the source then null.
  bool bAjoute(CManipuleCombinaison& source, const CCombinaisonExecCommun* pclType, CXError* pclErreur);
  // Difference.
  void Supprime(const CManipuleCombinaison& source);
  // REQUIRES: 0 <= i < options held.
  void SupprimeOption_(int i);
  // The content becomes the n options (no exclusion check); n = 0 empties
  // the handle.
  void SetCombinaison(COptionCombinaisonExec* const* tabOptions, int n);
  // The sum of the associated values of the options held, in option order
  // (numbers add, texts concatenate), into an empty slot; the empty text
  // when none has one.
  void GetValeurAssociee(CSLevel* pclNiveau) const;

 private:
  // The value becomes a private copy when shared.
  void __PrepareModification();

  CObjetCombinaison* m_pcl = nullptr;  // one reference held
};

}  // namespace vj
