// CVuesHistorique: the history views of a context on its own tables and
// views. A file is described for one step through the table manager (the
// description read from the file, declared under the step's logical name,
// its data access the program's one of that name); the view is the
// context's local view of that name over it, filled on the calling thread,
// and is read through its data access. The description goes, its access
// closed and its declaration cancelled, when the description object goes;
// the view goes, destroyed in the context, when the view object goes.
//
// A context answers with this object whenever no other views were given to
// it. REQUIRES: the context outlives the objects it hands out.
#pragma once

#include <memory>

#include "include/IHistoryViews.h"

namespace vj {

class CContext;

class CVuesHistorique final : public IHistoryViews {
 public:
  explicit CVuesHistorique(CContext* pclContexte) : m_pclContexte(pclContexte) {}
  CVuesHistorique(const CVuesHistorique&) = delete;
  CVuesHistorique& operator=(const CVuesHistorique&) = delete;

  std::unique_ptr<IHistoryDescription> vxpiDescribe(const wchar_t* pszFichier, const wchar_t* pszNomLogique,
                                                    const wchar_t* pszMotDePasse) override;

 private:
  CContext* m_pclContexte;
};

}  // namespace vj
