// Placeholder so the library exists before its first source file.
namespace lyren_scenes_anchor {
int anchor = 0;
}
