//! The units of a build as `cargo build --timings` reports them: when each started and how
//! long it ran, read from the report's `UNIT_DATA` table.

use std::path::Path;

/// One unit of work cargo ran: a crate's compile, a build script's compile or its run.
#[derive(Clone, Debug, PartialEq)]
pub struct Unit {
    /// The package, and the target when it is not the library (`build-script`,
    /// `build-script (run)`).
    pub name: String,
    /// Seconds from the start of the build.
    pub start: f64,
    pub duration: f64,
    /// The unit's number in the report, and those of the units that could start once this
    /// one ended: it was the last of their dependencies to end.
    pub index: usize,
    pub unlocked: Vec<usize>,
}

/// The units of the report cargo wrote under `target_dir`.
pub fn read(target_dir: &Path) -> Result<Vec<Unit>, String> {
    let path = target_dir.join("cargo-timings/cargo-timing.html");
    let html = std::fs::read_to_string(&path).map_err(|e| format!("{}: {e}", path.display()))?;
    units(&html).ok_or_else(|| format!("{}: no unit table in this form", path.display()))
}

/// The entries of `const UNIT_DATA = [{...}, ...];`. Each entry is a flat JSON object but for
/// its lists of unit numbers and its sections, so its end is the first `}` that closes as
/// many braces as opened.
fn units(html: &str) -> Option<Vec<Unit>> {
    let table = &html[html.find("const UNIT_DATA = [")? + "const UNIT_DATA = [".len()..];
    let table = &table[..table.find("];")?];
    let mut units = Vec::new();
    let mut rest = table;
    while let Some(open) = rest.find('{') {
        let close = open + object_end(&rest[open..])?;
        let entry = &rest[open..close];
        let name = string(entry, "name")?;
        let target = string(entry, "target")?;
        let name = match target.trim() {
            "" => name,
            target => format!("{name} {target}"),
        };
        // Cargo 1.95 says `unblocked`, earlier ones `unlocked`.
        let mut unlocked =
            list(entry, "unblocked_units").or_else(|| list(entry, "unlocked_units"))?;
        unlocked.extend(
            list(entry, "unblocked_rmeta_units")
                .or_else(|| list(entry, "unlocked_rmeta_units"))
                .unwrap_or_default(),
        );
        units.push(Unit {
            name,
            start: number(entry, "start")?,
            duration: number(entry, "duration")?,
            index: number(entry, "i")? as usize,
            unlocked,
        });
        rest = &rest[close..];
    }
    Some(units)
}

/// The length of the object at the start of `text`, its closing brace included.
fn object_end(text: &str) -> Option<usize> {
    let mut depth = 0;
    for (at, c) in text.char_indices() {
        match c {
            '{' => depth += 1,
            '}' => {
                depth -= 1;
                if depth == 0 {
                    return Some(at + 1);
                }
            }
            _ => {}
        }
    }
    None
}

/// The string value of `"key":"..."` in a flat object, its escaped quotes unescaped (a
/// binary's target is `bin "name"`).
fn string(entry: &str, key: &str) -> Option<String> {
    let rest = value(entry, key)?.strip_prefix('"')?;
    let mut text = String::new();
    let mut chars = rest.chars();
    while let Some(c) = chars.next() {
        match c {
            '"' => return Some(text),
            '\\' => text.push(chars.next()?),
            c => text.push(c),
        }
    }
    None
}

fn number(entry: &str, key: &str) -> Option<f64> {
    let rest = value(entry, key)?;
    let end = rest
        .find(|c: char| !(c.is_ascii_digit() || c == '.' || c == '-' || c == 'e'))
        .unwrap_or(rest.len());
    rest[..end].parse().ok()
}

/// The unit numbers of `"key":[1, 2]`.
fn list(entry: &str, key: &str) -> Option<Vec<usize>> {
    let rest = value(entry, key)?.strip_prefix('[')?;
    let items = &rest[..rest.find(']')?];
    items
        .split(',')
        .map(str::trim)
        .filter(|item| !item.is_empty())
        .map(|item| item.parse().ok())
        .collect()
}

/// The chain of units that set the build's length: from the unit that ended last back,
/// each unit's predecessor is the one whose end unlocked it. Returned first unit first.
pub fn critical_path(units: &[Unit]) -> Vec<&Unit> {
    let end = |unit: &Unit| unit.start + unit.duration;
    let Some(mut at) = (0..units.len()).max_by(|&a, &b| end(&units[a]).total_cmp(&end(&units[b])))
    else {
        return Vec::new();
    };
    let mut path = vec![&units[at]];
    while let Some(before) = units
        .iter()
        .position(|unit| unit.unlocked.contains(&units[at].index))
    {
        if path.len() > units.len() {
            break;
        }
        at = before;
        path.push(&units[at]);
    }
    path.reverse();
    path
}

/// What follows `"key":` at the top level of the entry (a section's own `"start"` comes
/// after the entry's).
fn value<'a>(entry: &'a str, key: &str) -> Option<&'a str> {
    let quoted = format!("\"{key}\":");
    let at = entry.find(&quoted)?;
    Some(entry[at + quoted.len()..].trim_start())
}

#[cfg(test)]
mod tests {
    use super::*;

    /// The table as cargo writes it, trimmed to three units (cargo 1.95 names the lists
    /// `unblocked_units`, earlier ones `unlocked_units`).
    const REPORT: &str = r#"<script>
const UNIT_DATA = [
  {
    "i": 0,
    "name": "cc",
    "version": "1.15.0",
    "mode": "todo",
    "target": "",
    "start": 0.26,
    "duration": 1.66,
    "rmeta_time": 1.3,
    "unlocked_units": [1],
    "unlocked_rmeta_units": [],
    "sections": [["frontend", {"start": 0.0, "end": 1.29}], ["codegen", {"start": 1.29, "end": 1.66}]]
  },
  {"i":1,"name":"quarn-macros","version":"0.1.0","mode":"run-custom-build","target":" build-script (run)","start":2.22,"duration":1.22,"rmeta_time":null,"unlocked_units":[],"unlocked_rmeta_units":[],"sections":null},
  {"i":2,"name":"user","version":"0.0.0","mode":"todo","target":" bin \"user\"","start":3.75,"duration":8e-2,"unlocked_units":[],"unlocked_rmeta_units":[]}
];
const CONCURRENCY_DATA = [{"t": 0.0}];
</script>"#;

    #[test]
    fn reads_each_unit_with_its_target_and_times() {
        let unit = |name: &str, start, duration, index, unlocked: &[usize]| Unit {
            name: name.to_owned(),
            start,
            duration,
            index,
            unlocked: unlocked.to_vec(),
        };
        assert_eq!(
            units(REPORT),
            Some(vec![
                unit("cc", 0.26, 1.66, 0, &[1]),
                unit("quarn-macros build-script (run)", 2.22, 1.22, 1, &[]),
                unit("user bin \"user\"", 3.75, 0.08, 2, &[]),
            ])
        );
    }

    #[test]
    fn the_critical_path_follows_what_unlocked_the_unit_that_ended_last() {
        let unit = |name: &str, start, duration, index, unlocked: Vec<usize>| Unit {
            name: name.to_owned(),
            start,
            duration,
            index,
            unlocked,
        };
        // 7 and 3 start together; 3 ends later and unblocks 5; 9 ends early on its own.
        let units = vec![
            unit("a", 0.0, 1.0, 7, vec![]),
            unit("b", 0.0, 2.0, 3, vec![5]),
            unit("c", 2.0, 1.0, 5, vec![]),
            unit("d", 0.5, 0.5, 9, vec![]),
        ];
        let names: Vec<&str> = critical_path(&units)
            .iter()
            .map(|u| u.name.as_str())
            .collect();
        assert_eq!(names, ["b", "c"]);
        assert!(critical_path(&[]).is_empty());
    }

    #[test]
    fn a_report_without_the_table_or_with_an_entry_cut_short_gives_nothing() {
        assert_eq!(units("<html>no table</html>"), None);
        assert_eq!(
            units(r#"const UNIT_DATA = [{"name":"cc","target":"","start":0.1}];"#),
            None
        );
        assert_eq!(
            units(r#"const UNIT_DATA = [{"name":"cc","target":"","start":0.1,"#),
            None
        );
    }
}
