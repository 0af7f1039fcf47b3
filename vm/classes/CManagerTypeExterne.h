// CManagerTypeExterne: the external type manager, as the values of
// enumerations and combinations need it: the relation between two types by
// their element names (the operation), the external form of a compiled
// combination or enumeration, and the removal of an external type that
// ends. The manager's own home (the process-wide table of external types,
// the cache of relations, the type lists other libraries save and load)
// implements these through the services it installs; until it is there,
// two types are never related and no external form is made.
//
// The operation between types A and B: the tables of the relation of their
// direct elements by name, oriented as the caller named A and B. Result 0:
// no relation (the names of the types differ, unless kOPT_SANS_NOM; user
// error 1021 with both names when an error object is given); 1: a relation
// without conflict; 2: with a conflict (two elements related to one). The
// tables belong to the manager and live as long as both types.
#pragma once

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

class CManagerTypeExterne {
 public:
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
  static IServices* ms_piServices;  // none: the answers above for a manager not there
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
