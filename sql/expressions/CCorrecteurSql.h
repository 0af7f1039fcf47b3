// CCorrecteurSql: the state a binder hands the expression nodes while it
// checks a tree: its error manager, the comparison context (the engine type
// of the left operand of the comparison being checked, with its enumeration
// and combination descriptions; a parameter takes its type from it) and the
// option byte. The binding itself comes with the binders.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CGestionErreur;
class ICombinaisonVM;
class IEnumerationVM;

class CCorrecteurSql {
 public:
  // Option bits.
  static constexpr u8 kOPTION_HAVING_SELECT = 0x02;   // select-list expressions valid in HAVING; columns compared
                                                      // with enumeration literals stay unmarked
  static constexpr u8 kOPTION_HAVING_SELECT2 = 0x04;  // select-list expressions valid in HAVING
  static constexpr u8 kOPTION_VERIFIE_CLIENT = 0x08;  // check on the client what runs on the server

  struct stContexteComparaison {
    u32 eTypeGauche = 0;
    IEnumerationVM* piEnumeration = nullptr;
    ICombinaisonVM* piCombinaison = nullptr;
  };

  explicit CCorrecteurSql(CGestionErreur* pclErreur, u8 byOptions = 0) : m_pclErreur(pclErreur), m_byOptions(byOptions) {}

  CGestionErreur* pclGetErreur() const { return m_pclErreur; }
  u8 byGetOptions() const { return m_byOptions; }
  void SetOptions(u8 by) { m_byOptions = by; }

  const stContexteComparaison& stGetContexte() const { return m_stContexte; }
  void RAZContexte() { m_stContexte = stContexteComparaison{}; }
  void SetContexte(u32 eTypeGauche) {
    m_stContexte = stContexteComparaison{};
    m_stContexte.eTypeGauche = eTypeGauche;
  }

 private:
  CGestionErreur* m_pclErreur;
  u8 m_byOptions;
  stContexteComparaison m_stContexte;
};

}  // namespace vj
