// IFichierGenerique: a file description of the development environment's
// editing host, over which an expression is checked at edit time. The SQL
// library reads only its name.
#pragma once

namespace vj {

class IFichierGenerique {
 public:
  virtual const wchar_t* pszGetNom() const = 0;  // 0

 protected:
  ~IFichierGenerique() = default;
};

}  // namespace vj
