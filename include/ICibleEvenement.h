// ICibleEvenement: the face by which an object of the user-interface
// component lets running code bind one of its events to a treatment at run
// time. The object keeps the treatment (a delegate's face, on which it takes
// its own reference) and runs it when the event comes; a later binding of
// the same event replaces it.
#pragma once

namespace vj {

class IAppelMethode;

class ICibleEvenement {
 public:
  // Binds event nEvenement (the low 16 bits of a treatment number) to the
  // treatment of piTraitement.
  virtual void vActiveTraitement(unsigned int nEvenement, IAppelMethode* piTraitement) = 0;

 protected:
  ~ICibleEvenement() = default;
};

}  // namespace vj
