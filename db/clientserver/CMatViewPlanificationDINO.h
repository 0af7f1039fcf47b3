// CMatViewPlanificationDINO: when a server refreshes materialized views:
// the views, a description, the user who made it, whether it is on, and
// its schedule. The language reads the views as a new array of texts and
// gives them as one, both copies.
//
// Its server form: u8 marker 44, u32 number, the description as a simple
// string, the schedule's form (made with its defaults when it had none),
// u32 count of views and the views as simple strings, then, for a peer with
// function 125 only, u8 whether it is on (0 or 1) and the user as a simple
// string.
#pragma once

#include <string>
#include <vector>

#include "db/clientserver/CObjetAdministration.h"
#include "db/clientserver/CPlanification.h"
#include "db/clientserver/IFoncSupported.h"
#include "util/buffers/CVJBuffer.h"
#include "include/CCtxInfo.h"
#include "util/containers/CBaseTableauKL.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CMatViewPlanificationDINO final : public CObjetAdministration<CMatViewPlanificationDINO> {
 public:
  u32 nIdentifiant = 0;  // given by the server; 0 for a new one
  std::wstring sDescription;
  std::vector<std::wstring> tabViews;
  std::wstring sUser;
  bool bEnabled = true;

  // A new array of the machine (one reference for the caller) holding the
  // views; null when there is no machine to make it.
  IKLTableau* GetViews(CCtxInfo* pclCtx, CXError* pclErreur) const {
    return CBaseTableauKL::s_piNouveauTextes(tabViews, pclCtx != nullptr ? pclCtx->piGetVM() : nullptr, pclErreur);
  }
  // The views become the array's texts (unchanged when one cannot be read).
  void SetViews(CCtxInfo*, CXError* pclErreur, IKLTableau* pi) { CBaseTableauKL::s_bLitTextes(pi, &tabViews, pclErreur); }

  // The views one by one: a view set past the end grows the list (empty
  // views between); an index outside the list reads as the empty text.
  int vnGetNbView() const { return static_cast<int>(tabViews.size()); }
  std::wstring vcsGetView(int n) const {
    return n >= 0 && n < vnGetNbView() ? tabViews[static_cast<std::size_t>(n)] : std::wstring();
  }
  void vSetView(const std::wstring& s, int n) {
    if (n < 0) return;
    if (n >= vnGetNbView()) tabViews.resize(static_cast<std::size_t>(n) + 1);
    tabViews[static_cast<std::size_t>(n)] = s;
  }
  void vDeleteAllView() { tabViews.clear(); }

  static constexpr u8 kMARQUE_CS = 44;
  // The peer function that carries whether it is on and its user.
  static constexpr int kFONC_ACTIVATION = 125;
  // True: memory aside, nothing fails.
  bool bSerializeCS(CVJBuffer* pcl, const IFoncSupported* piPair, u32 nOptions);
  // From the number on (the caller read the marker); false, the object
  // untouched, when the bytes at the cursor are no refresh schedule. Without
  // function 125, whether it is on and its user keep their values.
  bool bDeserializeCS(CVJBuffer* pcl, const IFoncSupported* piPair, u32 nOptions, void* pContexte);

  // The schedule made so far (null: none yet).
  const CPlanification* GetObjetPlanificationSiFaite() const { return m_clPlanification.pclSiFaite(); }
  CPlanification* GetObjetPlanification(CCtxInfo* pclCtx, CXError* pclErreur) {
    return m_clPlanification.pclGet(pclCtx, pclErreur);
  }

  void CopieObjet(CCtxInfo* pclCtx, CXError* pclErreur, const CMatViewPlanificationDINO& cl) {
    nIdentifiant = cl.nIdentifiant;
    sDescription = cl.sDescription;
    tabViews = cl.tabViews;
    sUser = cl.sUser;
    bEnabled = cl.bEnabled;
    m_clPlanification.Copie(pclCtx, pclErreur, cl.m_clPlanification);
  }
  void RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur) {
    nIdentifiant = 0;
    sDescription.clear();
    tabViews.clear();
    sUser.clear();
    bEnabled = true;
    m_clPlanification.RAZ(pclCtx, pclErreur);
  }

 private:
  CPlanificationALaDemande m_clPlanification;
};

}  // namespace vj
