// CManagerTypeExterne: the external type manager. Process-wide it keeps
// every external type alive (so that equal types from several places are
// shared) and a cache of the relations between two types; it gives the
// relation between two types by their element names (the operation), the
// external form of a compiled combination or enumeration, and takes out an
// external type that ends. One mutex guards both tables. An object of the
// class is a type list (IEnumerationCombinaisonManager) that other
// libraries fill, save and load as one block:
//
//   u32 block mark (length of the whole block)
//   u32 12, u32 version 1, u32 compatibility 1   (a reader needs 1 and 1)
//   u32 count mark (8), u32 count N
//   N type entries in index order (CTypeExterne.h)
//
// The static operations go through ms_piServices, the manager's own
// services unless a test installs others.
//
// The operation between types A and B: the tables of the relation of their
// direct elements by name, oriented as the caller named A and B. Result 0:
// no relation (the names of the types differ, unless kOPT_SANS_NOM; user
// error 1021 with both names when an error object is given); 1: a relation
// without conflict; 2: with a conflict (two elements related to one). The
// tables belong to the manager and live as long as both types.
#pragma once

#include <atomic>
#include <vector>

#include "include/IEnumerationCombinaisonManager.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CCombinaisonExecCommun;
class CCombinaisonExterne;
class CElementEnumerationCombinaison;
class CEnumerationCombinaisonExec;
class CEnumerationExecCommun;
class CEnumerationExterne;
class CTypeExterne;
class CXError;

struct CTypeOperation {
  CEnumerationCombinaisonExec* pclA = nullptr;
  CEnumerationCombinaisonExec* pclB = nullptr;
  CElementEnumerationCombinaison* const* tabAVersB = nullptr;  // by A's direct index
  CElementEnumerationCombinaison* const* tabBVersA = nullptr;  // by B's direct index
  int nA = 0;                                                  // entries of each table
  int nB = 0;

  // The element related to A's element i / B's element i; null when none or
  // when i lies outside the table.
  CElementEnumerationCombinaison* pclVersB(int i) const noexcept {
    return i >= 0 && i < nA && tabAVersB != nullptr ? tabAVersB[i] : nullptr;
  }
  CElementEnumerationCombinaison* pclVersA(int i) const noexcept {
    return i >= 0 && i < nB && tabBVersA != nullptr ? tabBVersA[i] : nullptr;
  }
};

class CManagerTypeExterne final : public IEnumerationCombinaisonManager {
 public:
  static constexpr u32 kVERSION_BLOC = 1;
  static constexpr int kUEL_ENTETE = 151;        // a block whose header does not read
  static constexpr int kUEL_GENRE = 148;         // an entry of unknown kind
  static constexpr int kUEL_NOMS = 138;          // two types that are not related
  static constexpr int kUEL_DESCRIPTION = 152;   // an entry whose description does not read

  // A new empty list with one reference (the machine's
  // vpiAlloueEnumerationCombinaisonManager).
  CManagerTypeExterne() = default;
  CManagerTypeExterne(const CManagerTypeExterne&) = delete;
  CManagerTypeExterne& operator=(const CManagerTypeExterne&) = delete;

  int vAddRef() override;
  int vRelease() override;
  int vnGetVersionIEnumerationCombinaisonManager() override { return kVERSION; }
  bool vbCharge(CVJBufferMark* pclBuffer, CXError* pclErreur) override;
  IEnumerationVM* vpiGetEnumeration(int nIndice) override;
  ICombinaisonVM* vpiGetCombinaison(int nIndice) override;
  int vnAjouteEnumeration(IEnumerationVM* pi) override;
  int vnAjouteCombinaison(ICombinaisonVM* pi) override;
  void vSauve(CVJBufferMark* pclBuffer) override;
  CHash256 vGetHash(int nIndice) override;
  int vnGetNbType() override { return static_cast<int>(m_tabType.size()); }
  // The number of external types alive in the process.
  static int s_nGetNbTypeGlobal();
  // The number of cached relations between two types.
  static int s_nGetNbRelation();
  // The end of the library: the cached relations freed and the storage of
  // the process-wide tables given back.
  static void s_LibereTout();

  static constexpr unsigned int kOPT_SANS_NOM = 0x01;  // relate the types whatever their names
  static constexpr int kOPERATION_AUCUNE = 0;
  static constexpr int kOPERATION_EXACTE = 1;
  static constexpr int kOPERATION_CONFLIT = 2;

  static int s_eGetOperation(CEnumerationCombinaisonExec& a, CEnumerationCombinaisonExec& b, CTypeOperation& op,
                             unsigned int nOptions, CXError* pclErreur);
  // The shared external form of a compiled type, with one reference for the
  // caller; null when none can be made.
  static CCombinaisonExterne* s_pclGetCombinaisonExterne(CCombinaisonExecCommun* pcl);
  static CEnumerationExterne* s_pclGetEnumerationExterne(CEnumerationExecCommun* pcl);
  // Called by an external type whose last reference goes, before it is
  // deleted: it leaves the shared table and the cached relations.
  static void s_SupprimeType(CTypeExterne* pcl);
  // Called by every enumeration or combination that ends: the cached
  // relations naming it go (a compiled type may end while the process-wide
  // cache still relates it).
  static void s_OublieRelations(const CEnumerationCombinaisonExec* pcl);

  // What the manager's home installs.
  class IServices {
   public:
    virtual int veGetOperation(CEnumerationCombinaisonExec& a, CEnumerationCombinaisonExec& b, CTypeOperation& op,
                               unsigned int nOptions, CXError* pclErreur) = 0;
    virtual CCombinaisonExterne* vpclGetCombinaisonExterne(CCombinaisonExecCommun* pcl) = 0;
    virtual CEnumerationExterne* vpclGetEnumerationExterne(CEnumerationExecCommun* pcl) = 0;
    virtual void vSupprimeType(CTypeExterne* pcl) = 0;

   protected:
    ~IServices() = default;
  };
  static IServices* ms_piServices;  // the manager's own services unless replaced

 private:
  ~CManagerTypeExterne();
  int __nAjoute(CTypeExterne* pcl);
  // Reads one entry at the cursor: the type (one reference for the caller)
  // or null with the error filled.
  static CTypeExterne* __s_pclChargeType(CVJBufferMark& buffer, CXError* pclErreur);

  std::atomic<int> m_nRef{1};
  std::vector<CTypeExterne*> m_tabType;  // one reference each
};

// The last operation asked and its result, for the walks that ask again
// for the same pair of types element after element: a pair asked again
// gets the same operation and the same result.
class CDerniereOperation {
 public:
  int eGetOperation(CEnumerationCombinaisonExec& a, CEnumerationCombinaisonExec& b, unsigned int nOptions,
                    CXError* pclErreur) {
    if (m_pclA != &a || m_pclB != &b) {
      m_op = CTypeOperation{};
      m_eResultat = CManagerTypeExterne::s_eGetOperation(a, b, m_op, nOptions, pclErreur);
      m_pclA = &a;
      m_pclB = &b;
    }
    return m_eResultat;
  }
  const CTypeOperation& clGetOperation() const noexcept { return m_op; }

 private:
  CEnumerationCombinaisonExec* m_pclA = nullptr;
  CEnumerationCombinaisonExec* m_pclB = nullptr;
  CTypeOperation m_op;
  int m_eResultat = CManagerTypeExterne::kOPERATION_AUCUNE;
};

}  // namespace vj
