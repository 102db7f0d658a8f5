#pragma once
// Protection of a secret (the proxy password) for the current user, in place
// of the desktop's data-protection service: AES-256-GCM with a random key in
// a per-user key file (mode 0600) in the user's configuration folder.
// A protected value is "KVP1:" + base64(nonce | ciphertext | tag).
#include <QString>

inline constexpr char kProtectedPrefix[] = "KVP1:";

// The key file: $XDG_CONFIG_HOME/kavor/QVT/secret.key.
QString SecretKeyFile();

// The protected form; empty when the key file cannot be made (the secret is
// then not stored at all).
QString ProtectSecret(const QString &plain);
// The secret of a stored value. A value without the prefix is the earlier,
// unprotected form and comes back as it stands (*wasPlain set). A protected
// value that cannot be decrypted (another user's, damaged, key lost) gives
// an empty text, never the stored text.
QString UnprotectSecret(const QString &stored, bool *wasPlain = nullptr);
bool IsProtectedSecret(const QString &stored);
