package talmor.vjjava.database.qb.jni;

/** A busy indicator of an older Java side: it has no updateUI. */
public interface IVJSablierJNI {
  void show(String message);
  void updateMessage(String message);
  void hide();
}
