// Placeholder so the library exists before its first source file.
namespace lyren_progress_anchor {
int anchor = 0;
}
