// External types: self-contained copies of enumeration and combination
// types, shared process-wide by the external type manager
// (CManagerTypeExterne.h) and held by other libraries through IEnumerationVM
// and ICombinaisonVM. They have no links: their descriptions hold only
// values and options (an extension member or an alias through another link
// does not build). The one home of the written form of an external type,
// of its identity hash and of the item values of both kinds.
//
// Written form of an external type (vSerialiseTypeExterne), little-endian:
//   section {
//     u32 kind                     1 enumeration, 2 combination
//     string name                  the buffer's marked UTF-8 string
//     description                  CEnumerationCombinaisonCommun.h
//   }
// The identity hash (CHash256) of a type is Hash256 over the whole section,
// from the first byte of its length field to its end, seeded with the
// section's length: the bytes the manager's loader hashes for an entry it
// reads (s_bCalculeHash, shared by both). It is set once, on the first
// writing or the first identity test that needs it, under the type's lock;
// later writings leave it as it is.
//
// Item values:
//   enumeration   u32 the value's index among the direct values; a stored
//                 value outside 0 to count - 1 (the top bit set among
//                 them) is refused with 1207
//   combination   (direct options + 7) / 8 bytes, bit i (least significant
//                 first, byte i / 8) set when direct option i is held;
//                 composite options take no bit; an item smaller than that
//                 is refused (internal error, place 149, detail the size)
//
// Counting: the type's own count (its description's), always atomic: other
// libraries' threads (the engine's workers among them) hold external types
// whatever the number of language threads. The last release takes the type
// out of the manager's table (CManagerTypeExterne::s_SupprimeType), then
// deletes it.
#pragma once

#include <atomic>
#include <mutex>
#include <type_traits>

#include "include/CHash256.h"
#include "include/ICombinaisonVM.h"
#include "include/IEnumerationVM.h"
#include "vm/classes/CBaseTypeUtilisateur.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CEnumerationExec.h"

namespace vj {

class CManipuleCombinaison;
class CObjetCombinaison;
class CVJBuffer;

class CTypeExterne {
 public:
  virtual int vRelease() = 0;
  virtual int vAddRef() = 0;
  // One reference more unless the last one already went (the type is
  // ending and leaves the shared table): false then.
  virtual bool vbAjouteReferenceSiVivant() = 0;
  // Writes the type; sets the hash on the first writing.
  virtual void vSerialiseTypeExterne(CVJBufferMark& buffer) = 0;
  // Reads the description (after the kind and the name, which the manager
  // reads) and builds the values or options: the result of the building.
  virtual bool vDeserialiseTypeExterne(CVJBufferMark& buffer) = 0;
  // Whether a hash designates this type. A type without its hash yet
  // computes it, but only for its own kind and a name equal to its own
  // (flags 3).
  virtual bool vbCorrespond(const CHash256& stHash, const wchar_t* pszNom, CBaseTypeUtilisateur::EType eGenre) = 0;

  CHash256 stGetHash() const;
  // Sets the hash when it is not set yet (the manager's loader gives the one
  // it computed while reading the type).
  void SetHash(const CHash256& st);
  // The hash of the marked section at nDebut: false when the section is not
  // whole inside the buffer.
  static bool s_bCalculeHash(const CVJBuffer& buffer, u32 nDebut, CHash256& st);

 protected:
  CTypeExterne() = default;
  CTypeExterne(const CTypeExterne&) = delete;
  CTypeExterne& operator=(const CTypeExterne&) = delete;
  virtual ~CTypeExterne() = default;
  bool _bHashCalcule() const noexcept { return m_bHash.load(std::memory_order_acquire); }

 private:
  mutable std::mutex m_mutexHash;  // guards the setting of the hash
  std::atomic<bool> m_bHash{false};
  CHash256 m_stHash;  // written once, under the lock, before m_bHash
};

template <class T, class I>
class CTTypeExterne : public T, public CTypeExterne, public I {
 public:
  static constexpr CBaseTypeUtilisateur::EType kGENRE = std::is_same_v<T, CCombinaisonExecCommun>
                                                            ? CBaseTypeUtilisateur::TYPE_COMBINAISON
                                                            : CBaseTypeUtilisateur::TYPE_ENUMERATION;

  int vAddRef() override;
  int vRelease() override;
  bool vbAjouteReferenceSiVivant() override { return this->_bAjouteReferenceSiVivante(); }
  void vSerialiseTypeExterne(CVJBufferMark& buffer) override;
  bool vbCorrespond(const CHash256& stHash, const wchar_t* pszNom, CBaseTypeUtilisateur::EType eGenre) override;
  CHash256 vGetHash() override { return stGetHash(); }
  IObjetComposante* vpiAlloueDefinitionType() override { return this->pclAlloueDefinitionType(); }
  const wchar_t* vpszGetNom() const override { return this->m_clNom.pszGet(); }
  // An external type is never handed out as a description of compiled code.
  CEnumerationExec* vpclGetCEnumerationExec() override { return nullptr; }
  CCombinaisonExec* vpclGetCCombinaisonExec() override { return nullptr; }

 protected:
  explicit CTTypeExterne(const wchar_t* pszNom) : T(pszNom) {}
  ~CTTypeExterne() override = default;
};

class CCombinaisonExterne final : public CTTypeExterne<CCombinaisonExecCommun, ICombinaisonVM> {
 public:
  // A new type (count 0), named; its description is read or copied next.
  explicit CCombinaisonExterne(const wchar_t* pszNom) : CTTypeExterne(pszNom) {}

  CCombinaisonExecCommun* vpclGetCombinaison(int) const override { return nullptr; }
  bool vDeserialiseTypeExterne(CVJBufferMark& buffer) override;

  int vnGetVersionICombinaisonVM() override { return kVERSION; }
  bool vbChaineVersValeurQB(const wchar_t* pszTexte, void* pItem, unsigned int nTaille, CXError* pclErreur) override;
  bool vbValeurQBVersAny(const void* pItem, unsigned int nTaille, CAny& clValeur, CXError* pclErreur) override;
  bool vbAnyVersValeurQB(const CAny& clValeur, void* pItem, unsigned int nTaille, CXError* pclErreur) override;
  bool vbChaineVersAny(const wchar_t* pszTexte, CAny& clValeur, const wchar_t*, CXError* pclErreur) override;
  using CBaseTypeStructure::vbIdentique;
  bool vbIdentique(ICombinaisonVM* piAutre) override;
  bool vbCompatible(ICombinaisonVM* piAutre) override;
  int veComparePourModifAuto(ICombinaisonVM* piAutre, CXError* pclErreur) override;
  unsigned int vnGetTailleValeurQB() override;
  int veParcoursOption(IVisiteurEnumerationCombinaisonVM* piVisiteur) override;

  // An item (of vnGetTailleValeurQB() bytes) to a value: null when no bit
  // is set; 1191 for options that exclude each other.
  bool bValeurQBVersValeurKL(const unsigned char* pbyItem, CManipuleCombinaison& clValeur, CXError* pclErreur);
  // A value (null: the empty value) to an item (null: only checked).
  bool bValeurKLVersValeurQB(const CObjetCombinaison* pclValeur, unsigned char* pbyItem, CXError* pclErreur);

 private:
  ~CCombinaisonExterne() override = default;
  // False with an internal error for an item smaller than the item size.
  bool __bTailleItem(unsigned int nTaille, CXError* pclErreur);
};

class CEnumerationExterne final : public CTTypeExterne<CEnumerationExecCommun, IEnumerationVM> {
 public:
  explicit CEnumerationExterne(const wchar_t* pszNom) : CTTypeExterne(pszNom) {}

  CEnumerationExecCommun* vpclGetEnumeration(int) const override { return nullptr; }
  bool vDeserialiseTypeExterne(CVJBufferMark& buffer) override;

  int vnGetVersionIEnumerationVM() override { return kVERSION; }
  bool vbChaineVersValeurQB(const wchar_t* pszTexte, unsigned int* pnValeur, CXError* pclErreur) override;
  bool vbValeurQBVersAny(const unsigned int* pnValeur, CAny& clValeur, CXError* pclErreur) override;
  bool vbAnyVersValeurQB(const CAny& clValeur, unsigned int* pnValeur, CXError* pclErreur) override;
  bool vbChaineVersAny(const wchar_t* pszTexte, CAny& clValeur, CXError* pclErreur) override;
  using CBaseTypeStructure::vbIdentique;
  bool vbIdentique(IEnumerationVM* piAutre) override;
  bool vbCompatible(IEnumerationVM* piAutre) override;
  int veComparePourModifAuto(IEnumerationVM* piAutre, CXError* pclErreur) override;
  int veParcoursValeur(IVisiteurEnumerationCombinaisonVM* piVisiteur) override;

  // A value of this or a related enumeration to its database value (null
  // output: only checked).
  bool bValeurKLVersValeurQB(CValeurEnumerationExec* pclValeur, unsigned int* pnValeur, CXError* pclErreur);

 private:
  ~CEnumerationExterne() override = default;
};

}  // namespace vj
