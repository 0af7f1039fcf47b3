package talmor.vjjava.ui.dialogue;

/** The message box of the Java side: notes what it shows and answers the set button. */
public final class VJMsgBoxQB {
  private VJMsgBoxQB() {}

  public static String dernier = "";
  public static int bouton = 6;

  public static int afficherMsgBox(String texte, String titre, long style) {
    dernier = texte + "|" + titre + "|" + style;
    return bouton;
  }
}
