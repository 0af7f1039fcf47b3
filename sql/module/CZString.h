// CZString: a node of a ring list (CZList) that owns a copy of one wide
// string; the SQL scanner keeps the texts of its tokens in such nodes.
// Destroying the node frees the copy and takes it out of its ring.
#pragma once

#include "vm/utilities/CZList.h"

namespace vj {

class CZString : public CZList {
 public:
  // Copies the text (null: the empty text); throws when memory runs out.
  explicit CZString(const wchar_t* pszTexte);
  ~CZString() override;

  const wchar_t* GetString() const { return m_psz; }

 private:
  wchar_t* m_psz;
};

}  // namespace vj
