// CVJDInfoRubrique: the description of an item as an analysis (schema) file
// holds it. Its class-wide state (the type tables) is ended once, by
// TermLibrary; the descriptions themselves come with the analysis files.
#pragma once

namespace vj {

class CVJDInfoRubrique {
 public:
  // Ends the class-wide state; nothing when there is none.
  static void s_Term();
};

}  // namespace vj
