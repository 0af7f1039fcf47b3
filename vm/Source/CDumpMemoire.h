// CDumpMemoire: a memory dump being written, as the value model declares its
// blocks into it. The dump itself comes with the machine's dumps.
#pragma once

namespace vj {

class CDumpMemoire {
 public:
  // Declares a zone once per address (kind, size, name); null when the
  // address was declared before.
  virtual void* pDeclareMemoire(const void* pAdresse, int nGenre, int nTaille, const wchar_t* pszNom, int nOptions) = 0;

 protected:
  ~CDumpMemoire() = default;
};

}  // namespace vj
