// Placeholder so the library exists before its first source file.
namespace lyren_editor_anchor {
int anchor = 0;
}
